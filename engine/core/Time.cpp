/*
 * Advances the game and real clocks once for each BeginFrame and resets them.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double unscaledSeconds) {
    if (unscaledSeconds < 0) unscaledSeconds = 0;
    unscaledDelta_ = static_cast<float>(unscaledSeconds);
    // A 0.5 s frame at timeScale 1 adds 1/3 s of game time but 0.5 s of real time.
    const float clamped = std::min(static_cast<float>(unscaledSeconds), kMaxDelta);
    delta_ = clamped * std::max(timeScale, 0.0f);
    time_ += delta_;
    unscaledTime_ += unscaledSeconds;
    ++frameCount_;
}

void Time::Reset() {
    timeScale = 1.0f;
    delta_ = unscaledDelta_ = 0;
    time_ = unscaledTime_ = 0;
    frameCount_ = -1;
    inFixed_ = false;
}

} // namespace engine
