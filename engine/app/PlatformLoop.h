#pragma once
#include "engine/core/Engine.h"

#include <string>

namespace engine {

struct PlatformRun {
    std::string scene;      ///< first scene to load
    int frames = -1;        ///< frames to run, or -1 until the window closes or the game quits
    std::string screenshot; ///< with frames: write the last frame here as a PNG
    int width = 1280;
    int height = 720;
};

/// Opens the window, swaps in the GL renderer, the sound device and the SDL input, loads the scene
/// and runs frames until the window closes or the game quits. Returns the process exit code; 1 with a
/// clear message when there is no display or no OpenGL.
int RunWindowed(Engine& engine, const PlatformRun& run);

} // namespace engine
