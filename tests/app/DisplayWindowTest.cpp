// The window's display settings under a real window (Xvfb): mode, size and vertical sync through the
// window's setters and through the game's asks (App) as the loop applies them, refusals kept out,
// and the focus reaching Screen.
#include "engine/app/App.h"
#include "engine/app/DisplayRequests.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

// Opens a real 800x600 window for each test. A test writes an ask into App's static settings,
// hands the window and applied_ to ApplyDisplayRequests, and compares what the window, App and
// applied_ then say. applied_ remembers what was last put in force, which is how an unchanged ask
// is told from a new one, so a test passes the same object to each call.
class DisplayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // With VORTELAK_XVFB set a display is expected, so a failed start is a test failure.
            // Without it the machine may simply have no display, and the test is skipped.
            if (std::getenv("VORTELAK_XVFB")) FAIL() << SDL_GetError();
            GTEST_SKIP() << "no display";
        }
        WindowConfig c;
        c.width = 800;
        c.height = 600;
        c.vsync = false;
        std::string error;
        window_ = Window::Create(c, error);
        if (!window_) {
            if (std::getenv("VORTELAK_XVFB")) FAIL() << "Xvfb runs but no GL window opens: " << error;
            GTEST_SKIP() << error;
        }
        // Taken before the asks below are overwritten, because App's settings are static and
        // outlive this fixture.
        saved_ = {App::windowMode, App::windowSize, App::vSyncCount};
        App::windowMode = WindowMode::Windowed;
        App::windowSize = {};
        App::vSyncCount = 0;
        // Fills applied_ from the window as it opened, and App's current size and list of display
        // sizes with it, so later calls have a starting point to compare asks with.
        ReadDisplayState(*window_, applied_);
    }
    void TearDown() override {
        // The window has to go while SDL's video system still runs, so it is destroyed before
        // SDL_Quit.
        window_.reset();
        App::windowMode = saved_.mode;
        App::windowSize = saved_.size;
        App::vSyncCount = saved_.vsync;
        SDL_Quit();
    }
    /// Lets the X server and SDL catch up with a change.
    void Pump() {
        // Window changes come back from the X server as later events, so draining the queue once
        // could miss them. Twenty rounds with 5 ms pauses wait about 100 ms in all.
        for (int i = 0; i < 20; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) window_->HandleEvent(e);
            SDL_Delay(5);
        }
    }

    std::unique_ptr<Window> window_;
    DisplayApplied applied_;
    struct {
        WindowMode mode;
        Resolution size;
        int vsync;
    } saved_{};
};

} // namespace

TEST_F(DisplayWindow, ReadsTheWindowAndTheDisplaysSizes) {
    EXPECT_EQ(applied_.size, (Resolution{800, 600}));
    EXPECT_EQ(App::currentWindowSize, (Resolution{800, 600}));
    EXPECT_EQ(applied_.mode, WindowMode::Windowed);
    ASSERT_FALSE(App::displaySizes.empty()) << "Xvfb offers at least its screen's size";
    for (size_t i = 1; i < App::displaySizes.size(); ++i)
        EXPECT_NE(App::displaySizes[i], App::displaySizes[i - 1]) << "no repeats";
}

TEST_F(DisplayWindow, AsksReachTheWindowOnceAndRoundTrip) {
    App::windowSize = {640, 480};
    App::vSyncCount = 1;
    ApplyDisplayRequests(*window_, applied_);
    Pump();
    EXPECT_EQ(window_->size(), (Resolution{640, 480}));
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(applied_.size, (Resolution{640, 480}));
    EXPECT_EQ(App::currentWindowSize, (Resolution{640, 480}));
    // A driver may refuse vertical sync, and then the ask itself is set back to 0. Comparing the
    // window with the ask holds in both cases, where expecting true would fail on such a driver.
    EXPECT_EQ(window_->vsync(), App::vSyncCount > 0) << "on, or set back to what the driver gives";

    App::vSyncCount = 0;
    ApplyDisplayRequests(*window_, applied_);
    EXPECT_FALSE(window_->vsync());

    App::windowMode = WindowMode::Borderless;
    ApplyDisplayRequests(*window_, applied_);
    Pump();
    // Compared with the ask and not with Borderless, since a mode that the window did not take is
    // set back in App. The size check below runs only when the mode was granted.
    EXPECT_EQ(window_->mode(), App::windowMode);
    if (window_->mode() == WindowMode::Borderless) {
        // Borderless covers the desktop.
        SDL_DisplayMode desk{};
        SDL_GetDesktopDisplayMode(0, &desk);
        EXPECT_EQ(window_->size(), (Resolution{desk.w, desk.h}));
    }
    App::windowMode = WindowMode::Windowed;
    ApplyDisplayRequests(*window_, applied_);
    Pump();
    EXPECT_EQ(window_->mode(), WindowMode::Windowed);
    EXPECT_EQ(App::windowMode, WindowMode::Windowed);
}

TEST_F(DisplayWindow, ARefusedSizeIsLoggedAndTheAskSetBack) {
    App::windowSize = {0, 480}; // "keep": nothing happens
    ApplyDisplayRequests(*window_, applied_);
    EXPECT_EQ(window_->size(), (Resolution{800, 600}));
    // Only the width is out of range here. The height of 480 was accepted in the test above, so
    // the refusal comes from the 20000.
    App::windowSize = {20000, 480};
    ApplyDisplayRequests(*window_, applied_);
    EXPECT_EQ(window_->size(), (Resolution{800, 600}));
    EXPECT_EQ(App::windowSize, (Resolution{800, 600})) << "the ask shows what the window kept";
    EXPECT_FALSE(window_->SetSize(-1, 10));
}

// The key goes straight to the window while App still asks for Windowed. ApplyDisplayRequests must
// then copy the window's mode into the ask and applied_, not push the old ask back onto the
// window.
TEST_F(DisplayWindow, AModeSwitchedByTheWindowBecomesTheAsk) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    window_->HandleEvent(e);
    ApplyDisplayRequests(*window_, applied_);
    EXPECT_EQ(App::windowMode, window_->mode());
    EXPECT_EQ(applied_.mode, window_->mode());
}

TEST_F(DisplayWindow, FocusEventsReachScreen) {
    // The count is static and may already be above zero from earlier tests, so only the difference
    // is checked.
    const int losses = Screen::focusLosses();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_->sdl());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    window_->HandleEvent(e);
    EXPECT_FALSE(Screen::focused());
    EXPECT_EQ(Screen::focusLosses(), losses + 1);
    window_->HandleEvent(e); // a second loss without a gain in between is the same loss
    EXPECT_EQ(Screen::focusLosses(), losses + 1);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    window_->HandleEvent(e);
    EXPECT_TRUE(Screen::focused());
    EXPECT_TRUE(window_->focused());
}

TEST_F(DisplayWindow, TheRenderScaleReachesTheRendererOnlyWhenItChanges) {
    const float saved = App::renderScale;
    {
        // The inner block destroys the engine and its renderer before TearDown destroys the window
        // they were installed on.
        Engine e;
        InstallGLRenderer(e, *window_);
        auto* gl = e.GetSystem<GLRenderer>();
        e.CreateObject("Camera")->AddComponent<Camera>();
        App::renderScale = 0.5f;
        ApplyDisplayRequests(*window_, applied_, gl);
        e.Step(1.0 / 60);
        EXPECT_NEAR(gl->renderScale(), 0.5f, 0.01f);
        // Set by hand since: an unchanged ask leaves it alone.
        gl->SetRenderScale(1);
        ApplyDisplayRequests(*window_, applied_, gl);
        e.Step(1.0 / 60);
        EXPECT_FLOAT_EQ(gl->renderScale(), 1.0f);
        // 0: the renderer picks for the window it draws into.
        App::renderScale = 0;
        // The ask has moved from 0.5 to 0, so this call does apply it, over the 1 set by hand.
        ApplyDisplayRequests(*window_, applied_, gl);
        e.Step(1.0 / 60);
        const Resolution size = window_->size();
        EXPECT_NEAR(gl->renderScale(),
                    GLRenderer::AutoRenderScale(gl->softwareRenderer(), size.width, size.height), 0.01f);
    }
    App::renderScale = saved;
}
