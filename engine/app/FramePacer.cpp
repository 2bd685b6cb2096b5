#include "engine/app/FramePacer.h"

namespace engine {

double FramePacer::SleepFor(double frameStart, double now, int fps) {
    if (fps <= 0) {
        fps_ = 0;
        return 0;
    }
    const double budget = 1.0 / fps;
    // The schedule carries on from the last deadline while the frames keep up with it; a new cap, or a
    // frame that began well past its deadline, starts it again from this frame.
    if (fps != fps_ || frameStart > deadline_ + budget)
        deadline_ = frameStart + budget;
    else
        deadline_ += budget;
    fps_ = fps;
    if (deadline_ < now) {
        deadline_ = now;
        return 0;
    }
    return deadline_ - now;
}

} // namespace engine
