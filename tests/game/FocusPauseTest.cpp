// Pause on focus loss: a run pauses through its own pause menu when the window loses the focus, once
// per loss, and not while it is already held (paused, learning, caught), with the switch off, or in a
// scene without a run. Also the red zoom's comfort switch, which keeps the red and drops the kick.
#include "PlayScene.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"
#include "src/common/PrefKeys.h"

#include <gtest/gtest.h>

using namespace engine;
using gametest::PlayScene;

namespace {

/// The window loses the focus and gets it back before the next frame.
void LoseFocus() {
    Screen::SetFocused(false);
    Screen::SetFocused(true);
}

} // namespace

TEST(FocusPause, LosingTheFocusInPlayOpensThePauseMenuOnce) {
    PlayScene s;
    AudioSource* music = s.Music("Music");
    s.f.Step();
    music->Play();
    LoseFocus();
    s.f.Step();
    EXPECT_TRUE(s.gc->isPaused());
    EXPECT_TRUE(s.pauseMenu->activeSelf()) << "the game's own pause menu";
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(music->isPlaying());
    // A loss while paused does not unpause, and Escape still resumes.
    LoseFocus();
    s.f.Step();
    EXPECT_TRUE(s.gc->isPaused());
    s.PressButton("Pause");
    EXPECT_FALSE(s.gc->isPaused());
    s.f.Step(5);
    EXPECT_FALSE(s.gc->isPaused()) << "an old loss is not seen again";
}

TEST(FocusPause, NothingPausesWhereTheRunIsHeldOrTheSwitchIsOff) {
    struct Case {
        const char* what;
        void (*set)(PlayScene&);
    };
    const Case cases[] = {
        {"switch off", [](PlayScene&) { Prefs::SetInt(PrefKeys::PauseOnFocusLoss, 0); }},
        {"learning game", [](PlayScene& s) { s.gc->ActivateLearningGame(); }},
        {"caught", [](PlayScene& s) { s.player->gameOver = true; }},
    };
    for (const Case& c : cases) {
        PlayScene s;
        s.f.Step();
        c.set(s);
        s.f.Step();
        LoseFocus();
        s.f.Step(2);
        EXPECT_FALSE(s.gc->isPaused()) << c.what;
        EXPECT_FALSE(s.pauseMenu->activeSelf()) << c.what;
    }
}

TEST(FocusPause, ALossBeforeTheRunStartsIsNotALossInIt) {
    PlayScene s;
    LoseFocus(); // in the menu, before the controller's first frame
    s.f.Step(3);
    EXPECT_FALSE(s.gc->isPaused());
}

TEST(FocusPause, ASceneWithoutARunKeepsGoing) {
    vtest::Fixture f;
    f.Create("Menu Thing");
    f.Step();
    LoseFocus();
    f.Step(3);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST(ComfortRedZoom, OffKeepsTheRedAndTheViewAtItsBase) {
    for (bool on : {true, false}) {
        PlayScene s;
        Prefs::SetInt(PrefKeys::RedZoomKick, on ? 1 : 0);
        s.camera->fieldOfView = 60;
        s.f.Step();
        for (int i = 0; i < 3; ++i) s.gc->CollectNotebook();
        s.f.StepSeconds(1.0);
        if (on)
            EXPECT_GT(s.camera->fieldOfView, 70.0f);
        else
            EXPECT_EQ(s.camera->fieldOfView, 60.0f);
        s.f.StepSeconds(1.1);
        EXPECT_EQ(s.camera->fieldOfView, on ? 95.0f : 60.0f);
        EXPECT_EQ(RenderSettings::ambientLight, Color(0.8f, 0.2f, 0.2f, 1))
            << "the school turns red either way";
        RenderSettings::Reset();
    }
}
