#include "engine/app/PlatformLoop.h"

#include "engine/app/App.h"
#include "engine/app/DisplayRequests.h"
#include "engine/app/FramePacer.h"
#include "engine/app/LaunchClock.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Screen.h"
#include "engine/input/Bindings.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <chrono>
#include <malloc.h>
#include <thread>

namespace engine {

namespace {

void ApplyCursor(const Window& window, SdlInputSource& input) {
    const bool wasRelative = SDL_GetRelativeMouseMode() == SDL_TRUE;
    const CursorPlan plan = PlanCursor(Cursor::lockState, Cursor::visible, window.focused(), wasRelative);
    if (plan.relative != wasRelative) SDL_SetRelativeMouseMode(plan.relative ? SDL_TRUE : SDL_FALSE);
    // Taking hold warps the pointer to the middle; that jump and what piled up before is no look.
    if (plan.dropMotion) input.DropMouseMotion(2);
    const int show = plan.show ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != show) SDL_ShowCursor(show);
    if ((SDL_GetWindowGrab(window.sdl()) == SDL_TRUE) != plan.grab)
        SDL_SetWindowGrab(window.sdl(), plan.grab ? SDL_TRUE : SDL_FALSE);
}

// Raw mouse: relative mode from the device's own counts, never by warping the pointer, and without
// the desktop's acceleration. SDL reads the warp hint when relative mode starts, so a change
// restarts it.
void ApplyMouseMode(SdlInputSource& input, int& applied) {
    const int want = InstalledBindings().rawMouse ? 1 : 0;
    if (applied == want) return;
    applied = want;
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SYSTEM_SCALE, want ? "0" : "1");
    if (SDL_GetRelativeMouseMode() == SDL_TRUE) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_SetRelativeMouseMode(SDL_TRUE);
        input.DropMouseMotion(2);
    }
}

} // namespace

CursorPlan PlanCursor(CursorLockMode asked, bool visible, bool focused, bool wasRelative) {
    CursorPlan p;
    p.relative = asked == CursorLockMode::Locked && focused;
    p.grab = asked == CursorLockMode::Confined && focused;
    p.show = visible && !p.relative;
    p.dropMotion = p.relative && !wasRelative;
    return p;
}

int RunWindowed(Engine& engine, const PlatformRun& run) {
    // Large blocks (decoded images, the driver's copies of textures and meshes) are mapped on their own
    // and handed back when freed. By default the C library raises this limit after the first such block
    // is freed, and later ones then stay behind in its heap after use: a few MB more for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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
    GLRenderer* renderer = engine.GetSystem<GLRenderer>();
    // A software rasteriser's threads draw a frame's scene while the game works out the next one.
    renderer->SetPipelined(true);
    UseAudioDevice(engine);

    SdlInputSource input;
    Input::SetSource(&input);
    InstallBindings();
    int mouseModeApplied = -1;

    if (!engine.LoadSceneNow(run.scene)) {
        Log::Error("The first scene \"" + run.scene + "\" could not be loaded; see the lines above.");
    }

    DisplayApplied display;
    ReadDisplayState(*window, display);
    Screen::SetFocused(window->focused());

    using Clock = std::chrono::steady_clock;
    const auto origin = Clock::now();
    const auto seconds = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - origin).count();
    };
    auto last = Clock::now();
    int frame = 0;
    FramePacer pacer;
    const Scene* drawnScene = nullptr;
    std::string drawnName;
    while (!engine.quitRequested() && !window->closeRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) window->RequestClose();
            window->HandleEvent(e);
            input.HandleEvent(e);
        }
        ApplyMouseMode(input, mouseModeApplied);
        ApplyDisplayRequests(*window, display, renderer);
        ApplyCursor(*window, input);

        const auto now = Clock::now();
        const double dt =
            run.fixedFrameTime > 0 ? run.fixedFrameTime : std::chrono::duration<double>(now - last).count();
        last = now;
        const bool lastFrame = run.frames >= 0 && frame + 1 >= run.frames;
        if (lastFrame && !run.screenshot.empty()) window->RequestScreenshot(run.screenshot);
        engine.Step(dt);
        window->Present();
        ++frame;
        // The first frame of every scene is a start-up figure worth a line in the log.
        if (&engine.activeScene() != drawnScene || engine.activeScene().name() != drawnName) {
            drawnScene = &engine.activeScene();
            drawnName = drawnScene->name();
            ReportFirstFrame(drawnName);
        }
        if (lastFrame) break;

        const double wait = pacer.SleepFor(seconds(now), seconds(Clock::now()), App::targetFrameRate);
        if (wait > 0) {
            // The system's sleep may oversleep by a millisecond or more: sleep short of the deadline,
            // then give the processor away in small steps until it comes.
            const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(wait));
            if (wait > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(wait - 0.0015));
            while (Clock::now() < deadline) std::this_thread::yield();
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
