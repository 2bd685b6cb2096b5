#pragma once
// Opening web links in the system browser. A link is opened only when it is a plain http or https
// address (checked character by character); it goes to a fixed opener program as its one argument,
// never through a shell, so nothing in it is interpreted.
#include <functional>
#include <string>

namespace engine {

class LinkOpener {
public:
    /// Receives a checked link; true when it was handed on.
    using Opener = std::function<bool(const std::string& url)>;

    /// The program links go to (the desktop's standard opener), run with the link as its only
    /// argument.
    static constexpr const char* kProgram = "/usr/bin/xdg-open";
    /// Longest link accepted, in bytes.
    static constexpr size_t kMaxLength = 2048;

    /// True for "http://" or "https://", a host of letters, digits, dots and dashes with an optional
    /// port, then only URL characters (RFC 3986, with %XX escapes); no user part, spaces or controls.
    static bool IsWebLink(const std::string& url);
    /// Opens a checked link; refuses anything else with a warning. False when refused or it failed.
    static bool Open(const std::string& url);
    /// Replaces the opener (tests); an empty function restores the program above.
    static void SetOpenerForTests(Opener opener);
};

} // namespace engine
