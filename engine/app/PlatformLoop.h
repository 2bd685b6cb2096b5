#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <string>

namespace engine {

struct PlatformRun {
    std::string scene;      ///< first scene to load
    int frames = -1;        ///< frames to run, or -1 until the window closes or the game quits
    std::string screenshot; ///< with frames: write the last frame here as a PNG
    int width = 1280;
    int height = 720;
    /// Seconds each frame counts as, whatever it really took; 0 counts real time. A bot's run
    /// steps a fixed frame so that its seed repeats it.
    double fixedFrameTime = 0;
};

/// What the window does with the system's cursor in one frame.
struct CursorPlan {
    bool relative = false;   ///< hidden and held in place, reporting movement only (a locked cursor)
    bool grab = false;       ///< kept inside the window (a confined cursor)
    bool show = true;        ///< the system's pointer is drawn
    bool dropMotion = false; ///< movement of the next two frames is thrown away (the hold starts)
};

/// Turns the cursor state the game asked for into this frame's plan. The game's ask is never changed:
/// a window without focus lets go of the cursor and takes it back with focus. `wasRelative` is
/// whether the cursor was held last frame.
CursorPlan PlanCursor(CursorLockMode asked, bool visible, bool focused, bool wasRelative);

/// Opens the window, swaps in the GL renderer, the sound device and the SDL input, loads the scene
/// and runs frames until the window closes or the game quits. Returns the process exit code; 1 with a
/// clear message when there is no display or no OpenGL.
int RunWindowed(Engine& engine, const PlatformRun& run);

} // namespace engine
