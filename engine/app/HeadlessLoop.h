#pragma once
#include "engine/core/Engine.h"

namespace engine {

struct HeadlessRun {
    int frames = 1;                ///< frames to run; the run ends earlier on Quit
    double frameTime = 1.0 / 60.0; ///< fixed real seconds per frame
};

/// Runs frames without a window, GL or sound device; returns the number of frames run.
int RunHeadless(Engine& engine, const HeadlessRun& run);

} // namespace engine
