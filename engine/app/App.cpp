/*
 * Finds the folders the program works with and offers small services on top of the engine:
 * quitting, writing files, joining paths and opening links. InitFolders fills the shared strings
 * in Paths, and the two path getters merely read them back, so it has to run before they give its
 * results. Failures to write come back as a return value and an optional message.
 */
#include "engine/app/App.h"

#include "engine/app/LinkOpener.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef VORTELAK_SOURCE_CONTENT
// Used only when the build does not define the macro; being relative, it then resolves against the
// working directory.
#define VORTELAK_SOURCE_CONTENT "content"
#endif

namespace engine {

// Without a running engine this does nothing.
void App::Quit() {
    if (Engine* e = Engine::Get()) e->Quit();
}

std::string App::persistentDataPath() { return Paths::userData; }
std::string App::dataPath() { return Paths::assets; }

bool App::WriteAllText(const std::string& path, const std::string& text, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    const size_t n = std::fwrite(text.data(), 1, text.size(), f);
    // The flush pushes buffered bytes out so that a late write error, such as a full disk, still
    // counts as failure.
    const bool ok = n == text.size() && std::fflush(f) == 0;
    // fclose stands first in the condition so that short-circuiting cannot skip it: the file is
    // closed even after a failed write.
    if (std::fclose(f) != 0 || !ok) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

std::string App::PathCombine(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    if (a.back() == '/' || b.front() == '/') return a + b;
    return a + "/" + b;
}

bool App::OpenURL(const std::string& url) { return LinkOpener::Open(url); }

void App::InitFolders(const std::string& exePath) {
    namespace fs = std::filesystem;
    // Passing this to the filesystem calls makes them report errors here instead of throwing.
    std::error_code ec;
    // The program's own file, wherever it was started from (argv[0] is only a name when the shell
    // found it on the PATH).
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::absolute(fs::path(exePath), ec);
    // For /usr/bin/game this is /usr/bin, and the shared folder below becomes /usr/share/vortelak.
    const fs::path exeDir = exe.parent_path();
    // An installed game keeps its data in PREFIX/share/vortelak beside PREFIX/bin.
    const fs::path shared = exeDir.parent_path() / "share" / "vortelak";
    // A variable that is set but empty counts as unset, here and for the two below. Trailing
    // slashes are stripped afterwards whichever branch ran, though a lone "/" stays.
    if (const char* d = std::getenv("VORTELAK_DATA_DIR"); d && *d) {
        Paths::userData = d;
    } else if (char* pref = SDL_GetPrefPath("Vortelak", "Vortelak")) {
        Paths::userData = pref;
        // SDL allocated the string, and the assignment above has already copied it.
        SDL_free(pref);
    } else {
        Paths::userData = (exeDir / "userdata").string();
    }
    while (Paths::userData.size() > 1 && Paths::userData.back() == '/') Paths::userData.pop_back();
    fs::create_directories(Paths::userData, ec);
    if (const char* a = std::getenv("VORTELAK_ASSETS"); a && *a)
        Paths::assets = a;
    else if (!fs::is_directory(exeDir / "assets", ec) && fs::is_directory(shared / "assets", ec))
        Paths::assets = (shared / "assets").string();
    else
        Paths::assets = (exeDir / "assets").string();
    // Unlike the assets, which default to the program's own folder even if nothing is there,
    // content falls back to the path compiled in.
    if (const char* c = std::getenv("VORTELAK_CONTENT"); c && *c)
        Paths::content = c;
    else if (fs::is_directory(exeDir / "content", ec))
        Paths::content = (exeDir / "content").string();
    else if (fs::is_directory(shared / "content", ec))
        Paths::content = (shared / "content").string();
    else
        Paths::content = VORTELAK_SOURCE_CONTENT;
}

} // namespace engine
