// The main menu's options and about pages in the real scene: the first launch writes the scene's
// defaults in one frame with nothing shown, the pages open and close by mouse, keys and Cancel, the
// interface toggles restore and store, and the play scene applies the stored size and height.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Loads the real main menu and drives it through simulated input. The pointers stay null when an
// object is not found, so a test asserts those it relies on. Key, Button and ClickOn step frames
// themselves, and their effect can be read right after they return.
struct Menu {
    vtest::Fixture f;
    GameObject* main = nullptr;
    GameObject* options = nullptr;
    Canvas* pages = nullptr;
    /// `stored` runs on the fresh store before the scene loads.
    explicit Menu(bool firstLaunch = true, const std::function<void()>& stored = {}) {
        // OptionsSet at 1 marks the options as already chosen, which keeps the first-launch pass
        // from running. It has to be in the store before the scene loads.
        if (!firstLaunch) Prefs::SetInt(PrefKeys::OptionsSet, 1);
        if (stored) stored();
        EXPECT_TRUE(f.LoadScene("MainMenu"));
        main = f.FindAny("Main Canvas");
        options = f.FindAny("Options");
        GameObject* canvas = f.FindAny("Options Canvas");
        pages = canvas ? canvas->GetComponent<Canvas>() : nullptr;
    }
    // Plays out the logo overlay; the tests that click or press keys call this before their first
    // input.
    void SkipIntro() { f.StepSeconds(4.1); }
    // One frame held and one released make a single press, so calling this twice with the same key
    // counts as two presses.
    void Key(const char* k) {
        f.input().Hold(k);
        f.Step();
        f.input().Release(k);
        f.Step();
    }
    // Like Key, but for a named input button such as "Submit" or "Cancel".
    void Button(const char* name) {
        f.input().HoldButton(name);
        f.Step();
        f.input().ReleaseButton(name);
        f.Step();
    }
    /// A left click on the middle of the object's rectangle.
    void ClickOn(const std::string& name) {
        GameObject* go = f.FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre. The frame
        // before the click lets the interface see the pointer at its new place. A missing object
        // ends only this helper; the test itself goes on.
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        f.input().SetMousePosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        f.Step();
        f.Click();
    }
    Toggle* ToggleOf(const std::string& name) {
        GameObject* go = f.FindAny(name);
        return go ? go->GetComponent<Toggle>() : nullptr;
    }
    // A selected object on a hidden page counts as no selection, so the result is empty there too.
    std::string Selected() const {
        GameObject* s = EventSystem::selected();
        return s && s->activeInHierarchy() ? s->name : "";
    }
};

} // namespace

TEST(OptionsScene, FirstLaunchWritesTheDefaultsInOneFrameWithNothingShown) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Menu m;
    ASSERT_NE(m.options, nullptr);
    ASSERT_NE(m.pages, nullptr);
    // A single frame with the intro not skipped: the defaults must be written by then.
    m.f.Step();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::OptionsSet, 0), 1);
    // The fallback of -1 tells a stored value from one that was never written, which matters most
    // where the stored default is 0.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Rumble, -1), 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::AnalogMove, -1), 0);
    EXPECT_FALSE(m.options->activeSelf());
    EXPECT_TRUE(m.pages->enabled());
    EXPECT_EQ(m.f.CountLog(LogLevel::Error), 0);
    EXPECT_EQ(m.f.CountLog(LogLevel::Warning), 0);
}

TEST(OptionsScene, TheOptionsPageByMouseStoresEveryControl) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Menu m(false);
    m.SkipIntro();
    m.ClickOn("Options Button");
    ASSERT_TRUE(m.options->activeInHierarchy());
    EXPECT_FALSE(m.main->activeSelf()) << "one page at a time";
    m.ClickOn("Rumble");
    m.ClickOn("Size Small");
    m.ClickOn("Height High");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Rumble, -1), 1);
    // The stored numbers follow the order of the choices: Size Auto is 0 and Size Small 4, Height
    // Low is 0 and Height High 2.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 4);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiHeight, -1), 2);
    EXPECT_FALSE(m.ToggleOf("Size Auto")->isOn()) << "the sizes are one exclusive group";
    // The click lands in the middle of the slider, and (0.5 + 10) / 2 is 5.25. The tolerance
    // leaves room for the handle's geometry.
    m.ClickOn("Sensitivity");
    EXPECT_NEAR(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 5.25f, 0.2f) << "the middle of 0.5 to 10";
    m.ClickOn("Options Back");
    EXPECT_FALSE(m.options->activeSelf());
    EXPECT_TRUE(m.main->activeSelf());
    EXPECT_EQ(m.f.CountLog(LogLevel::Error), 0);
}

TEST(OptionsScene, ReopeningRestoresTheStoredInterfaceSettings) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    // These values differ from the defaults, so a control that was not restored shows up.
    Menu m(false, [] {
        Prefs::SetInt(PrefKeys::UiSize, 3);
        Prefs::SetInt(PrefKeys::UiHeight, 1);
        Prefs::SetInt(PrefKeys::AnalogMove, 1);
        Prefs::SetFloat(PrefKeys::MouseSensitivity, 7.5f);
    });
    m.SkipIntro();
    m.ClickOn("Options Button");
    m.f.Step(2);
    const char* sizes[] = {"Size Auto", "Size Extra Large", "Size Large", "Size Medium", "Size Small"};
    // The names stand in the order of the stored numbers, so index 3, Size Medium, must be on and
    // the other four off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.ToggleOf(sizes[i])->isOn(), i == 3) << sizes[i];
    EXPECT_TRUE(m.ToggleOf("Height Medium")->isOn());
    EXPECT_FALSE(m.ToggleOf("Height Low")->isOn());
    EXPECT_TRUE(m.ToggleOf("Analog")->isOn());
    EXPECT_FLOAT_EQ(m.f.FindAny("Sensitivity")->GetComponent<Slider>()->value(), 7.5f);
    // Setting the toggles from the store must not write another choice back over it.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiHeight, -1), 1);
}

TEST(OptionsScene, KeysAndPadReachEveryPageAndCancelComesBack) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Menu m(false);
    m.SkipIntro();
    // Nothing is selected yet, so the first direction only picks the starting control.
    m.Key("down");
    EXPECT_EQ(m.Selected(), "Story");
    m.Key("right");
    EXPECT_EQ(m.Selected(), "Dark");
    m.Key("right");
    EXPECT_EQ(m.Selected(), "Next Style");
    m.Key("right");
    EXPECT_EQ(m.Selected(), "Car") << "the right-hand column";
    m.Key("up");
    EXPECT_EQ(m.Selected(), "About Button");
    m.Key("up");
    EXPECT_EQ(m.Selected(), "Options Button");
    m.Button("Submit");
    ASSERT_TRUE(m.options->activeInHierarchy());
    EXPECT_EQ(m.Selected(), "Dummy") << "the selection is parked until a direction is pressed";
    m.Key("down");
    EXPECT_EQ(m.Selected(), "Sensitivity");
    // The step is (10 - 0.5) / 10 = 0.95, and 0.5 + 0.95 gives the 1.45 expected below.
    m.Key("right");
    // Nothing was stored: the slider read 0, clamped to its lowest, and moved on by a tenth of the range.
    EXPECT_NEAR(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 1.45f, 1e-3f);
    m.Key("down");
    EXPECT_EQ(m.Selected(), "Analog");
    m.Button("Submit");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::AnalogMove, -1), 1);
    m.Button("Cancel");
    EXPECT_FALSE(m.options->activeSelf());
    EXPECT_TRUE(m.main->activeSelf());
    m.Key("down");
    EXPECT_EQ(m.Selected(), "Story") << "back on the main page the keys start again from the top";

    // From Story the three presses pass Dark and Next Style to reach Car, and "up" from there is
    // About Button.
    for (int i = 0; i < 3; ++i) m.Key("right");
    m.Key("up");
    EXPECT_EQ(m.Selected(), "About Button");
    m.Button("Submit");
    GameObject* about = m.f.FindAny("About");
    ASSERT_TRUE(about && about->activeInHierarchy());
    m.Key("down");
    EXPECT_EQ(m.Selected(), "YouTube");
    m.Button("Cancel");
    EXPECT_FALSE(about->activeSelf());
    EXPECT_TRUE(m.main->activeSelf());
}

TEST(OptionsScene, ThePlaySceneAppliesTheStoredSizeAndHeight) {
    if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "built assets missing";
    struct Case {
        int uiSize, uiHeight;
        Vector2 resolution;
        float lift; ///< pixels on a 1080-pixel screen
    };
    // The row with height 0 must stay first, because it measures the resting position that the
    // others are compared with. The lifts are a quarter and an eighth of the 1080-pixel height:
    // 270 and 135.
    const Case cases[] = {{0, 0, {1280, 720}, 0}, {4, 2, {1024, 720}, 270}, {1, 1, {640, 480}, 135}};
    // Kept outside the loop because every case builds a new fixture and loads the scene again.
    float restingY = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiSize);
        vtest::FixtureOptions o;
        o.screenWidth = 1920;
        o.screenHeight = 1080;
        vtest::Fixture f(o);
        // Stored before the load, so the scene finds both settings when it starts.
        Prefs::SetInt(PrefKeys::UiSize, c.uiSize);
        Prefs::SetInt(PrefKeys::UiHeight, c.uiHeight);
        ASSERT_TRUE(f.LoadScene("School"));
        f.Step(2);
        GameObject* hud = f.FindAny("HUD");
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->GetComponent<CanvasScaler>()->referenceResolution, c.resolution);
        // The stamina bar sits in the bottom corner: its pivot's height on screen is its own offset
        // in pixels (scaled with the interface) plus the lift.
        GameObject* bar = f.FindAny("Stamina Bar");
        ASSERT_NE(bar, nullptr);
        const float scale = hud->GetComponent<Canvas>()->scaleFactor();
        const float y = bar->transform().position().y;
        // Dividing by the scale gives the bar's offset free of the interface size. For example, 20
        // units at a scale of 1.5 are 30 pixels, and a lift of 270 puts the pivot at 300. The lift
        // is added after scaling, so it does not depend on the size setting.
        if (c.uiHeight == 0) restingY = y / scale;
        EXPECT_NEAR(y, restingY * scale + c.lift, 0.05f);
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
    }
}
