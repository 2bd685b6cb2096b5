/*
 * Measures the time since the process started from the kernel's own record and reports it for a
 * scene's first frame. ReportFirstFrame takes both clock readings before it logs or prints, so its
 * own output adds nothing to them.
 */
#include "engine/app/LaunchClock.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {

double SecondsSinceLaunch() {
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the command name
    // (field 2) is in parentheses and may hold spaces, so fields are counted after its ')'.
    std::ifstream in("/proc/self/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the ')' and the space after it, so the first word read is field 3.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    const long hz = sysconf(_SC_CLK_TCK);
    timespec now{};
    // CLOCK_BOOTTIME counts from boot with suspended time included, as the start ticks do. If
    // field 22 was not reached, startTicks is still 0 and the answer is -1.
    if (startTicks == 0 || hz <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9 - static_cast<double>(startTicks) / hz;
}

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void ReportFirstFrame(const std::string& scene) {
    const int64_t ns = MonotonicNanoseconds();
    const double since = SecondsSinceLaunch();
    char buf[160];
    std::snprintf(buf, sizeof buf, "Scene \"%s\": first frame drawn %.2f s after launch.", scene.c_str(),
                  since);
    Log::Info(buf);
    if (std::getenv("VORTELAK_FRAME_TIMES")) {
        std::printf("first-frame %s %lld\n", scene.c_str(), static_cast<long long>(ns));
        // Stdout into a pipe is buffered in blocks, so without the flush a waiting reader would
        // get the line late.
        std::fflush(stdout);
    }
}

} // namespace engine
