#pragma once
// Window benchmarks need a display: without one, the program starts itself again under a private
// X server of 1280 x 720 (xvfb-run) and does not return.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace benchsupport {

/// Restarts the program under xvfb-run when there is no display; returns false when that is not
/// possible (no xvfb-run), after saying so, and true when a display is there.
inline bool EnsureDisplay(int argc, char** argv) {
    if (std::getenv("DISPLAY") || std::getenv("VORTELAK_BENCH_NO_XVFB")) return true;
    setenv("VORTELAK_BENCH_NO_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x720x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "No display and no xvfb-run (apt install xvfb): cannot measure the frame rate.\n");
    return false;
}

} // namespace benchsupport
