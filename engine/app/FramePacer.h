#pragma once
// Holds the window loop to a frame cap. Each frame gets a deadline one budget after the last one, so a
// sleep that wakes late is made up by the next frame and the average rate meets the cap; a frame that
// ran long starts a fresh schedule instead of hurrying to catch up.
namespace engine {

class FramePacer {
public:
    /// Seconds to wait after a frame that began at `frameStart` and whose work ended at `now` (seconds
    /// on one steady clock), for a cap of `fps` frames per second (0 or less: no cap, always 0).
    double SleepFor(double frameStart, double now, int fps);

private:
    double deadline_ = 0;
    int fps_ = 0;
};

} // namespace engine
