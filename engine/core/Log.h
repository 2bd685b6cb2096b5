#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

/// The engine's log: information, warning and error lines to standard error, the log file and any
/// capture (the test fixture's). Lines are UTF-8.
class Log {
public:
    /// Writes an information line.
    static void Info(std::string_view text);
    /// Writes a warning line.
    static void Warning(std::string_view text);
    /// Writes an error line: say what failed and what to do about it.
    static void Error(std::string_view text);
    /// Writes a line at the given level.
    static void Write(LogLevel level, std::string_view text);

    /// Opens (appends to) the log file; false when it cannot be opened (logging goes on without it).
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// Mirrors every line into `lines` until called with null; used by the test fixture.
    static void SetCapture(std::vector<LogLine>* lines);
    /// Turns standard error output on or off (tests keep it quiet).
    static void SetEcho(bool echo);
};

} // namespace engine
