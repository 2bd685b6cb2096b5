// A story run started by touch alone, in a real window: SDL finger events pushed into the event
// queue go through the SDL input source like a touch screen's. The logo and warning screens are
// tapped away (the warning's tap sets the touch flag), the menu's story button is tapped, and in the
// school the on-screen controls show; a drag on the right turns the view, the stick walks the player
// north to the classroom door while a second finger taps the interact button, which opens the door
// and collects the first notebook. The school frames go to build/screens/ for a look.
#include "FixtureWindowTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFile.h"
#include "engine/input/Bindings.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "src/game/GameControllerScript.h"
#include "src/menus/InputTypeManager.h"
#include "src/menus/StartButton.h"
#include "src/player/PlayerScript.h"
#include "support/Fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr int kW = 960, kH = 540;
constexpr SDL_TouchID kScreen = 7;

class TouchStory : public vtest::FixtureWindowTest {
protected:
    void SetUp() override {
        OpenWindow(kW, kH);
        if (HasFatalFailure() || IsSkipped()) return;
        sdl_ = std::make_unique<SdlInputSource>();
        Input::SetSource(sdl_.get());
        InstallBindings();
        InputTypeManager::usingTouch = false;
        std::filesystem::create_directories(VORTELAK_SHOTS_DIR);
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        f_.reset();
        sdl_.reset(); // after the fixture, before the window, as they were made
        FixtureWindowTest::TearDown();
        Input::simulateMouseWithTouches = true;
        InputTypeManager::usingTouch = false;
    }

    /// Pushes a finger event at `p` (pixels, origin bottom-left) into SDL's queue.
    static void Finger(Uint32 type, SDL_FingerID id, Vector2 p) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = kScreen;
        e.tfinger.fingerId = id;
        e.tfinger.x = p.x / kW;
        e.tfinger.y = 1.0f - p.y / kH;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    /// One frame: the queued SDL events go to the window and the input source, then the engine steps.
    void Frame(const std::string& shot = "") {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            window_->HandleEvent(e);
            sdl_->HandleEvent(e);
        }
        if (!shot.empty()) window_->RequestScreenshot(std::string(VORTELAK_SHOTS_DIR) + "/" + shot + ".png");
        f_->Step();
    }
    void Tap(Vector2 p, SDL_FingerID id = 1) {
        Finger(SDL_FINGERDOWN, id, p);
        Frame();
        Finger(SDL_FINGERUP, id, p);
        Frame();
    }
    bool FramesUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    std::string SceneName() { return f_->engine().activeScene().name(); }
    /// The centre of an interface object on screen, in pixels.

    std::unique_ptr<SdlInputSource> sdl_;
};

TEST_F(TouchStory, TouchAloneGoesFromTheScreensToTheFirstNotebook) {
    if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "build the assets first";
    ASSERT_TRUE(f_->LoadScene(JsonSceneLoader::FirstScene()));
    Frame();

    // The start-up screens: a tap each; the warning's tap takes the player to use touch.
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (SceneName() == "MainMenu") return true;
            Tap({kW * 0.5f, kH * 0.5f});
            return false;
        },
        600))
        << "stuck on " << SceneName();
    EXPECT_TRUE(InputTypeManager::usingTouch);
    EXPECT_FALSE(Input::simulateMouseWithTouches) << "touches are touches from the warning screen on";

    // The menu: a tap skips the logo overlay, a tap on the story button starts the school.
    StartButton* story = nullptr;
    for (StartButton* b : FindObjectsOfType<StartButton>(true))
        if (b->currentMode == StartButton::Mode::Story && b->sceneName == "School") story = b;
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (story->gameObject().activeInHierarchy()) return true;
            Tap({kW * 0.02f, kH * 0.98f}); // a corner with no button: only the overlay skips
            return false;
        },
        600));
    Frame();
    Tap(Centre(&story->gameObject()));
    ASSERT_TRUE(FramesUntil([&] { return SceneName() == "School"; }, 900)) << "still on " << SceneName();

    // The school: the on-screen controls show once the switch is awake.
    GameObject* controls = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            controls = f_->FindAny("Touch Controls");
            return controls && controls->activeInHierarchy();
        },
        30))
        << "the touch controls did not show";
    auto* gc = FindObjectOfType<GameControllerScript>();
    auto* ps = FindObjectOfType<PlayerScript>();
    ASSERT_TRUE(gc && ps);
    Frame("touch_school");
    EXPECT_EQ(gc->notebooks(), 0);

    // A drag on the right turns the view by 0.2 degrees a pixel; the same drag back undoes it.
    const float yaw0 = ps->transform().eulerAngles().y;
    const Vector2 look{kW * 0.75f, kH * 0.5f};
    Finger(SDL_FINGERDOWN, 5, look);
    Frame();
    for (int i = 1; i <= 5; ++i) {
        Finger(SDL_FINGERMOTION, 5, look + Vector2(10.0f * i, 0));
        Frame();
    }
    const float turned = std::remainder(ps->transform().eulerAngles().y - yaw0, 360.0f);
    EXPECT_NEAR(turned, 10.0f, 0.5f);
    for (int i = 4; i >= 0; --i) {
        Finger(SDL_FINGERMOTION, 5, look + Vector2(10.0f * i, 0));
        Frame();
    }
    Finger(SDL_FINGERUP, 5, look);
    Frame();
    EXPECT_NEAR(std::remainder(ps->transform().eulerAngles().y - yaw0, 360.0f), 0.0f, 0.5f);

    // The stick pushed fully up walks the player north; a second finger taps the interact button.
    GameObject* stick = f_->FindAny("Move Stick");
    GameObject* interact = f_->FindAny("Interact");
    ASSERT_TRUE(stick && interact);
    const Vector2 centre = Centre(stick);
    const float z0 = ps->transform().position().z;
    Finger(SDL_FINGERDOWN, 0, centre);
    Frame();
    Finger(SDL_FINGERMOTION, 0, centre + Vector2(0, kH * 0.25f));
    Frame();
    int frames = 0;
    const bool collected = FramesUntil(
        [&] {
            if (gc->notebooks() >= 1) return true;
            if (++frames % 30 == 0) {
                Finger(SDL_FINGERDOWN, 1, Centre(interact));
                Frame();
                Finger(SDL_FINGERUP, 1, Centre(interact));
            }
            return false;
        },
        60 * 20);
    Finger(SDL_FINGERUP, 0, centre);
    Frame();
    EXPECT_TRUE(collected) << "player at z " << ps->transform().position().z << " (from " << z0 << ")";
    EXPECT_GT(ps->transform().position().z, z0 + 15.0f) << "into the classroom north of the start";
    EXPECT_FALSE(ps->gameOver);
    for (int i = 0; i < 20; ++i) Frame(); // the learning game closes itself; the pop-up runs
    Frame("touch_first_notebook");
    EXPECT_EQ(gc->notebooks(), 1);
    EXPECT_TRUE(controls->activeInHierarchy());
}

} // namespace
