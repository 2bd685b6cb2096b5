#pragma once
#include <cstdint>

namespace engine {

/// Frame clocks. Game time is scaled by `timeScale` (0 pauses it); real time is not.
class Time {
public:
    /// The pause switch: game time advances at this rate (0 stops game time and fixed steps).
    static inline float timeScale = 1.0f;
    /// Fixed step length in seconds.
    static constexpr float kFixedDelta = 0.02f;
    /// Longest frame time counted, in seconds; a longer frame counts as this much.
    static constexpr float kMaxDelta = 1.0f / 3.0f;
    /// Most fixed steps run in one frame (a long frame catches up at most this many).
    static constexpr int kMaxFixedSteps = 17;

    /// Game seconds of this frame (the fixed step inside FixedUpdate).
    static float delta() { return inFixed_ ? kFixedDelta : delta_; }
    /// Real seconds of this frame, not scaled.
    static float unscaledDelta() { return unscaledDelta_; }
    /// Game seconds since start (frozen while the time scale is 0).
    static double time() { return time_; }
    /// Real seconds since start, summed from frame times.
    static double unscaledTime() { return unscaledTime_; }
    /// Real seconds since the engine started.
    static double realtimeSinceStartup() { return unscaledTime_; }
    /// Rendered frames before this one: 0 in the first frame.
    static int64_t frameCount() { return frameCount_; }
    /// True while FixedUpdate and the physics step run.
    static bool inFixedStep() { return inFixed_; }

    /// Starts a frame of `unscaledSeconds`; used by the frame loop only.
    static void BeginFrame(double unscaledSeconds);
    /// Marks the fixed-step phase; used by the frame loop only.
    static void SetInFixed(bool v) { inFixed_ = v; }
    /// Puts every clock back to the start; used when the engine starts.
    static void Reset();

private:
    static inline float delta_ = 0;
    static inline float unscaledDelta_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int64_t frameCount_ = -1;
    static inline bool inFixed_ = false;
};

} // namespace engine
