/*
 * Sends each line to standard error, the log file and a capture vector, each of which can be on or
 * off by itself; the level helpers all go through Write.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
std::FILE* gFile = nullptr;
// Not owned: the vector must stay alive until SetCapture is given null or another one.
std::vector<LogLine>* gCapture = nullptr;
bool gEcho = true;

const char* Prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}
} // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
    if (gEcho) {
        // The length is passed along because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (gFile) {
        std::fprintf(gFile, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        // Flushed per line, so the lines already written survive if the program crashes.
        std::fflush(gFile);
    }
    if (gCapture) gCapture->push_back(LogLine{level, std::string(text)});
}

bool Log::OpenFile(const std::string& path) {
    // The old file is closed first; if opening then fails, gFile is null and Write skips the file.
    CloseFile();
    gFile = std::fopen(path.c_str(), "a");
    return gFile != nullptr;
}

void Log::CloseFile() {
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
}

void Log::SetCapture(std::vector<LogLine>* lines) { gCapture = lines; }
void Log::SetEcho(bool echo) { gEcho = echo; }

} // namespace engine
