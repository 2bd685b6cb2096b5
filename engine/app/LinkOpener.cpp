/*
 * Checks a link's form and hands it to the desktop's opener program. Open first asks IsWebLink,
 * then passes the link to the test opener if one is set, or else to SpawnOpener, which starts the
 * program and doesn't wait for it. A true result therefore means that the program was started, not
 * that a page was shown.
 */
#include "engine/app/LinkOpener.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace engine {

namespace {

// Empty until SetOpenerForTests fills it; an empty function tests false, so Open goes on to
// SpawnOpener.
LinkOpener::Opener& TestOpener() {
    static LinkOpener::Opener opener;
    return opener;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The characters a URL's path, query and fragment may hold besides %XX escapes.
bool IsUrlChar(char c) { return IsAlnum(c) || std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr; }

// Runs the opener program with the link as its one argument and reaps it in the background, so no
// finished child lingers.
bool SpawnOpener(const std::string& url) {
    std::string program = LinkOpener::kProgram;
    std::string arg0 = "xdg-open";
    std::string arg1 = url;
    // posix_spawn takes pointers to writable chars, hence the local string copies; the null ends
    // the list.
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // The error number comes back as the result rather than in errno, so the message below uses
    // rc.
    const int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not open the link " + url + ": running " + program + " failed (" +
                   std::strerror(rc) + "); install xdg-utils to open links.");
        return false;
    }
    // waitpid blocks until the opener exits, so a detached thread does the waiting; it copies pid
    // because this function may return first.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace

bool LinkOpener::IsWebLink(const std::string& url) {
    if (url.size() > kMaxLength) return false;
    size_t i = 0;
    if (url.rfind("http://", 0) == 0)
        i = 7;
    else if (url.rfind("https://", 0) == 0)
        i = 8;
    else
        return false;
    // Host: labels of letters and digits joined by dots and dashes.
    const size_t hostStart = i;
    while (i < url.size() && (IsAlnum(url[i]) || url[i] == '.' || url[i] == '-')) ++i;
    // The host needs at least one character and must start with a letter or digit.
    if (i == hostStart || url[hostStart] == '.' || url[hostStart] == '-') return false;
    if (i < url.size() && url[i] == ':') {
        const size_t portStart = ++i;
        while (i < url.size() && url[i] >= '0' && url[i] <= '9') ++i;
        // A colon must be followed by one to five digits.
        if (i == portStart || i - portStart > 5) return false;
    }
    if (i == url.size()) return true;
    // An '@' after the host or port is turned away here, which is how a user part is refused.
    if (url[i] != '/' && url[i] != '?' && url[i] != '#') return false;
    for (; i < url.size(); ++i) {
        const char c = url[i];
        if (c == '%') {
            // Both digits must lie inside the string: a '%' at index 10 needs a size of at least
            // 13.
            if (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])) return false;
            i += 2;
        } else if (!IsUrlChar(c)) {
            return false;
        }
    }
    return true;
}

bool LinkOpener::Open(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("Refused to open \"" + url + "\": only plain http and https links are opened.");
        return false;
    }
    if (const Opener& test = TestOpener()) return test(url);
    return SpawnOpener(url);
}

void LinkOpener::SetOpenerForTests(Opener opener) { TestOpener() = std::move(opener); }

} // namespace engine
