/*
 * Builds one line from the failed condition, message, file and line, sends it to the log and
 * stderr, then aborts.
 */
#include "engine/core/Assert.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    const std::string text = std::string("Internal error: ") + message + " (" + condition + " failed at " +
                             file + ":" + std::to_string(line) + "); please report it with the log.";
    Log::Error(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    // abort need not flush stdio buffers, so the text is pushed out first.
    std::fflush(stderr);
    std::abort();
}

} // namespace engine::detail
