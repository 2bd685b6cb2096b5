/*
 * Steps the engine by a fixed time until the frames are done or it quits.
 */
#include "engine/app/HeadlessLoop.h"

namespace engine {

int RunHeadless(Engine& engine, const HeadlessRun& run) {
    int n = 0;
    while (n < run.frames && !engine.quitRequested()) {
        engine.Step(run.frameTime);
        ++n;
    }
    return n;
}

} // namespace engine
