#include "engine/app/PlatformLoop.h"

#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Bindings.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <chrono>
#include <thread>

namespace engine {

namespace {

// Applies the cursor state the game asked for; a window without focus never holds the cursor.
void ApplyCursor(const Window& window) {
    const bool lock = Cursor::lockState == CursorLockMode::Locked && window.focused();
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != lock)
        SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
    const int show = (Cursor::visible && !lock) ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != show) SDL_ShowCursor(show);
    SDL_SetWindowGrab(window.sdl(), Cursor::lockState == CursorLockMode::Confined && window.focused()
                                        ? SDL_TRUE
                                        : SDL_FALSE);
}

} // namespace

int RunWindowed(Engine& engine, const PlatformRun& run) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("Cannot start the window system (") + SDL_GetError() +
                   "): start the game on a desktop, or run it with --headless.");
        return 1;
    }
    WindowConfig wc;
    wc.width = run.width;
    wc.height = run.height;
    wc.vsync = App::vSyncCount > 0;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(wc, error);
    if (!window) {
        Log::Error("Cannot open the game window: " + error +
                   ". Run it on a desktop with OpenGL 3.3, or with --headless.");
        SDL_Quit();
        return 1;
    }
    window->screenshotFolder = Paths::userData;
    InstallGLRenderer(engine, *window);
    UseAudioDevice(engine);

    SdlInputSource input;
    Input::SetSource(&input);
    InstallBindings();

    if (!engine.LoadSceneNow(run.scene)) {
        Log::Error("The first scene \"" + run.scene + "\" could not be loaded; see the lines above.");
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frame = 0;
    int vsyncAsked = App::vSyncCount;
    bool wasFocused = window->focused();
    while (!engine.quitRequested() && !window->closeRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) window->RequestClose();
            window->HandleEvent(e);
            input.HandleEvent(e);
        }
        if (wasFocused && !window->focused())
            Cursor::lockState = CursorLockMode::None; // the game re-locks if it wants
        wasFocused = window->focused();
        ApplyCursor(*window);
        if (App::vSyncCount != vsyncAsked) {
            vsyncAsked = App::vSyncCount;
            window->SetVSync(vsyncAsked > 0);
        }

        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        const bool lastFrame = run.frames >= 0 && frame + 1 >= run.frames;
        if (lastFrame && !run.screenshot.empty()) window->RequestScreenshot(run.screenshot);
        engine.Step(dt);
        window->Present();
        ++frame;
        if (lastFrame) break;

        if (App::targetFrameRate > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / App::targetFrameRate);
            const auto spent = Clock::now() - now;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    Input::SetSource(nullptr);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // The renderer belongs to this window's GL context: swap back to the null one before it closes.
    engine.RemoveSystem<RenderSystem>();
    engine.AddSystem(std::make_unique<NullRenderer>());
    window.reset();
    SDL_Quit();
    return 0;
}

} // namespace engine
