#pragma once
// How long ago the process started, for start-up figures: the first frame of each scene is logged
// with it, and a benchmark that launches the game can ask for exact clock readings on stdout.
#include <cstdint>
#include <string>

namespace engine {

/// Seconds since the system started this process (including loading its libraries), in 10 ms
/// steps; negative when the system does not say.
double SecondsSinceLaunch();

/// The monotonic clock in nanoseconds (the same clock in every process on this machine).
int64_t MonotonicNanoseconds();

/// Notes that the first frame of scene `scene` was just drawn: a log line with the time since launch
/// and, when VORTELAK_FRAME_TIMES is set, "first-frame SCENE NANOSECONDS" on stdout.
void ReportFirstFrame(const std::string& scene);

} // namespace engine
