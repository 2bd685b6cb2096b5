#include "engine/video/AvLibrary.h"

#include "engine/core/SharedLibrary.h"

#include <mutex>

namespace engine {

const AvApi* Av(std::string& error) {
    static std::once_flag once;
    static AvApi api;
    static bool ok = false;
    static std::string failure;
    std::call_once(once, [] {
        static SharedLibraries libs;
        // The libraries the build found (their headers are the ones compiled against), each after
        // the ones it needs.
        const std::vector<std::string> names = {VORTELAK_FFMPEG_SONAMES};
        if (!libs.Open(names, failure)) return;
        std::string missing;
#define VORTELAK_AV_BIND(name) libs.Bind(api.name, #name, missing);
        VORTELAK_AV_FUNCTIONS(VORTELAK_AV_BIND)
#undef VORTELAK_AV_BIND
        if (!missing.empty()) {
            failure = "FFmpeg has no " + missing;
            return;
        }
        ok = true;
    });
    if (!ok) {
        error = "FFmpeg is not available: " + failure + "; install its libraries (libavformat)";
        return nullptr;
    }
    return &api;
}

} // namespace engine
