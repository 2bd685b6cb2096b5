// The options: the panel's first-run mark and per-frame writes, the first-run opening from the main
// menu, the second sensitivity slider, the interface size and height toggles and how the play scenes
// apply them, on the headless fixture with objects built in code.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "src/menus/DefaultSettingsScript.h"
#include "src/menus/MouseSliderScript.h"
#include "src/menus/OptionsManager.h"
#include "src/menus/UiManager.h"
#include "src/menus/UiSettings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A menu with an options panel (inactive, as the scene has it) holding a 0..1000 slider at 350 and
/// two toggles, rumble on and analog off; and the menu's canvas with the first-run script.
struct OptionsMenu {
    vtest::Fixture f;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    Slider* slider = nullptr;
    Toggle* rumble = nullptr;
    Toggle* analog = nullptr;
    OptionsManager* manager = nullptr;

    // The panel is switched off before the manager is added, so its control references are filled
    // in before the panel is ever opened.
    OptionsMenu() {
        f.AddScene("Menu", vtest::Fixture::EmptyScene());
        EXPECT_TRUE(f.LoadScene("Menu"));
        canvasObject = f.Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        panel = f.Create("Options", &canvasObject->transform());
        panel->SetActive(false);
        slider = f.Create("Sensitivity", &panel->transform())->AddComponent<Slider>();
        // The range is widened before the value goes in. The slider keeps its value inside its
        // range, so 350 set first could be cut to the old maximum.
        slider->maxValue = 1000;
        slider->SetValue(350);
        rumble = f.Create("Rumble", &panel->transform())->AddComponent<Toggle>();
        rumble->SetIsOn(true);
        analog = f.Create("Analog", &panel->transform())->AddComponent<Toggle>();
        analog->SetIsOn(false);
        manager = panel->AddComponent<OptionsManager>();
        manager->slider = slider;
        manager->rumble = rumble;
        manager->analog = analog;
    }
    // Kept apart from the constructor so that a test can prepare the store first or leave the
    // first-run script out altogether.
    void AddFirstRun() {
        auto* d = f.Create("Menu")->AddComponent<DefaultSettingsScript>();
        d->options = panel;
        d->canvas = canvas;
    }
};

} // namespace

TEST(Options, FirstLaunchWritesTheScenesDefaultsInOneFrameAndClosesThePanel) {
    OptionsMenu m;
    m.AddFirstRun();
    // The whole test rests on the mark being absent. With it present the script leaves the panel
    // closed and writes nothing, as the next test shows.
    ASSERT_FALSE(Prefs::HasKey(PrefKeys::OptionsSet));
    m.f.Step();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::OptionsSet, 0), 1);
    // The -1 fallback differs from every value expected here, so a key that was never written
    // fails the check instead of passing by luck.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 350);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Rumble, -1), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::AnalogMove, -1), 0);
    EXPECT_FALSE(m.panel->activeSelf()) << "the panel closes at the end of the frame";
    EXPECT_TRUE(m.canvas->enabled()) << "the menu shows again";
    // The next opening loads what was stored instead of keeping the scene's values.
    m.slider->SetValue(10);
    // The slider (10) and the store (350) now disagree, so a single write in these three frames
    // would show up as 10.
    m.f.Step(3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 350) << "a closed panel writes nothing";
}

TEST(Options, ALaterLaunchLeavesThePanelClosedAndTheStoreAlone) {
    OptionsMenu m;
    Prefs::SetInt(PrefKeys::OptionsSet, 1);
    // 720 differs from the slider's 350, so a first-run pass that stored the scene's values would
    // be caught below.
    Prefs::SetFloat(PrefKeys::MouseSensitivity, 720);
    m.AddFirstRun();
    m.f.Step(2);
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_TRUE(m.canvas->enabled());
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 720);
}

// Data flows both ways here: opening copies the store into the controls, and from then on the
// controls are copied into the store. The first half of the loop checks the load, the second half
// moves the controls and expects the store to follow within a frame.
TEST(Options, OpeningThePanelLoadsTheStoreAndThenWritesTheControlsEveryFrame) {
    struct Case {
        // The integers are what the store holds before the panel opens, the booleans what the
        // toggles must then show.
        int rumble, analog;
        bool rumbleOn, analogOn;
    };
    // Only an exact 1 turns a toggle on.
    for (const Case c : {Case{1, 0, true, false}, Case{0, 1, false, true}, Case{2, -1, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.rumble << "/" << c.analog);
        OptionsMenu m;
        // The mark must be present for the stored values to be loaded. Without it an opened panel
        // keeps the scene's values, as on a first launch.
        Prefs::SetInt(PrefKeys::OptionsSet, 1);
        Prefs::SetFloat(PrefKeys::MouseSensitivity, 5000); // outside the slider: clamped, then written back
        Prefs::SetInt(PrefKeys::Rumble, c.rumble);
        Prefs::SetInt(PrefKeys::AnalogMove, c.analog);
        m.panel->SetActive(true);
        m.f.Step();
        EXPECT_FLOAT_EQ(m.slider->value(), 1000);
        EXPECT_EQ(m.rumble->isOn(), c.rumbleOn);
        EXPECT_EQ(m.analog->isOn(), c.analogOn);
        EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 1000);
        // What is written back is the toggle's state, not the number that was read: a stored 2
        // turns the toggle off and so returns to the store as 0.
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Rumble, -1), c.rumbleOn ? 1 : 0);
        m.slider->SetValue(420);
        // Flipping the loaded state makes the expected number the opposite of the one already
        // stored. In the first case analog goes from off to on and the key from 0 to 1.
        m.analog->SetIsOn(!c.analogOn);
        m.f.Step();
        EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 420);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::AnalogMove, -1), c.analogOn ? 0 : 1);
    }
}

// The limit is 100 while the replacement is 200: 99 becomes 200, but 100 stays 100. A negative
// number and a missing key are treated like a low one.
TEST(Options, TheSecondSliderRaisesLowSensitivitiesTo200) {
    struct Case {
        // When false the key is left absent, and the value only labels the trace.
        bool stored;
        float value, expected;
    };
    const Case cases[] = {
        {true, 99, 200}, {true, 100, 100}, {false, 0, 200}, {true, 350, 350}, {true, -5, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        vtest::Fixture f;
        if (c.stored) Prefs::SetFloat(PrefKeys::MouseSensitivity, c.value);
        GameObject* go = f.Create("Sensitivity");
        auto* slider = go->AddComponent<Slider>();
        slider->maxValue = 1000;
        go->AddComponent<MouseSliderScript>()->slider = slider;
        f.Step();
        EXPECT_FLOAT_EQ(slider->value(), c.expected);
        // The raised value has to reach the store as well, or the slider and the stored
        // sensitivity would disagree after the first frame.
        EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), c.expected);
        // After the first frame the slider leads: moving it must change the store within one step.
        slider->SetValue(640);
        f.Step();
        EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::MouseSensitivity, -1), 640);
    }
}

namespace {

// The index of a toggle in its array is the number that stands for it in the store: size 0 is
// sAuto and 4 is sSmall, height 0 is hLow and 2 is hHigh. The tests rely on this, so the
// assignments in the constructor must keep that order. The toggles belong to no group here, so
// several can be on at once.
struct InterfacePage {
    vtest::Fixture f;
    UiSettings* settings = nullptr;
    Toggle* size[5] = {};
    Toggle* height[3] = {};
    InterfacePage() {
        GameObject* page = f.Create("Interface");
        settings = page->AddComponent<UiSettings>();
        for (int i = 0; i < 5; ++i) {
            size[i] = f.Create("Size" + std::to_string(i), &page->transform())->AddComponent<Toggle>();
            // Switched off explicitly, so a page starts with nothing selected whatever a new
            // toggle's default is.
            size[i]->SetIsOn(false);
        }
        for (int i = 0; i < 3; ++i) {
            height[i] = f.Create("Height" + std::to_string(i), &page->transform())->AddComponent<Toggle>();
            height[i]->SetIsOn(false);
        }
        settings->sAuto = size[0];
        settings->sXLarge = size[1];
        settings->sLarge = size[2];
        settings->sMed = size[3];
        settings->sSmall = size[4];
        settings->hLow = height[0];
        settings->hMed = height[1];
        settings->hHigh = height[2];
        // The first frame runs before a test touches the toggles or the store, so what the test
        // sees afterwards comes from its own calls.
        f.Step();
    }
};

} // namespace

TEST(UiSettings, UpdateStateStoresTheFirstToggleOnOfEachGroup) {
    InterfacePage p;
    p.size[3]->SetIsOn(true);
    p.size[4]->SetIsOn(true); // not exclusive here: the first one on wins
    p.height[2]->SetIsOn(true);
    p.settings->UpdateState();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiHeight, -1), 2);
}

// The two groups are stored independently. A group with nothing on is skipped, which keeps an
// earlier value and creates no key where there was none.
TEST(UiSettings, UpdateStateWithNoSizeToggleOnLeavesUiSizeButWritesUiHeight) {
    InterfacePage p;
    Prefs::SetInt(PrefKeys::UiSize, 2);
    p.height[1]->SetIsOn(true);
    p.settings->UpdateState();
    // The 2 was put there beforehand, so falling back to a default such as 0 would be noticed.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiHeight, -1), 1);
    // And the other way round: no height toggle on leaves "UiHeight" absent.
    InterfacePage q;
    // The first page has just stored a height of 1, yet the key must be absent below. This depends
    // on the second page's fixture starting with an empty store.
    q.size[0]->SetIsOn(true);
    q.settings->UpdateState();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 0);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::UiHeight));
}

// Missing keys read as 0 and so select the first toggle of each group. Numbers outside a group,
// such as size 7 or height 3, select nothing and do not stop the other group from being restored.
TEST(UiSettings, RestoreStateTurnsOnTheStoredTogglesOnly) {
    struct Case {
        bool stored;
        int size, height;
        int sizeOn, heightOn; ///< -1: none turned on
    };
    const Case cases[] = {
        {true, 4, 1, 4, 1}, {false, 0, 0, 0, 0}, {true, 7, -1, -1, -1}, {true, 1, 3, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.height);
        InterfacePage p;
        if (c.stored) {
            Prefs::SetInt(PrefKeys::UiSize, c.size);
            Prefs::SetInt(PrefKeys::UiHeight, c.height);
        }
        p.settings->RestoreState();
        // The fields hold the number exactly as stored, even 7 or -1. It is not pulled into the
        // range of the toggles.
        EXPECT_EQ(p.settings->size, c.stored ? c.size : 0);
        EXPECT_EQ(p.settings->height, c.stored ? c.height : 0);
        // An expected index of -1 equals no i, so in those rows every toggle has to be off.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(p.size[i]->isOn(), i == c.sizeOn) << "size " << i;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(p.height[i]->isOn(), i == c.heightOn) << "height " << i;
    }
}

TEST(UiSettings, RestoringThroughAnExclusiveGroupBoundToUpdateStateKeepsBothKeys) {
    // In the menu the toggles sit in groups and every change calls UpdateState(): restoring the size
    // must not write the height page's default over the stored height.
    InterfacePage p;
    auto* sizes = p.f.Create("Sizes")->AddComponent<ToggleGroup>();
    auto* heights = p.f.Create("Heights")->AddComponent<ToggleGroup>();
    for (Toggle* t : p.size) t->group = sizes;
    for (Toggle* t : p.height) t->group = heights;
    p.f.Step();
    p.size[0]->SetIsOn(true);
    p.height[0]->SetIsOn(true);
    // The listeners are attached after the defaults were switched on, so the setup itself stores
    // nothing. From here each change calls UpdateState().
    for (Toggle* t : p.size) t->onValueChanged.AddListener([&](bool) { p.settings->UpdateState(); });
    for (Toggle* t : p.height) t->onValueChanged.AddListener([&](bool) { p.settings->UpdateState(); });
    // Both numbers differ from the selected defaults (0), so a stray write in the middle of
    // restoring would leave a 0 behind.
    Prefs::SetInt(PrefKeys::UiSize, 2);
    Prefs::SetInt(PrefKeys::UiHeight, 2);
    // Switching size[2] on fires UpdateState() through the listeners while height[0] may still be
    // the one selected. The stored height of 2 must survive that moment and still reach height[2].
    p.settings->RestoreState();
    EXPECT_TRUE(p.size[2]->isOn());
    EXPECT_FALSE(p.size[0]->isOn());
    EXPECT_TRUE(p.height[2]->isOn());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiHeight, -1), 2);
}

namespace {

/// A play scene's interface: a 1280 × 720 scaler and two lifted elements, one interface element and
/// one plain object.
struct Hud {
    vtest::Fixture f;
    CanvasScaler* scaler = nullptr;
    RectTransform* slots = nullptr;
    GameObject* plain = nullptr;
    UiManager* manager = nullptr;
    // The screen size goes into the fixture's options because it has to be known when the fixture
    // is constructed, before any canvas exists.
    explicit Hud(int screenHeight) : f(Options(screenHeight)) {
        GameObject* hud = f.Create("HUD");
        hud->AddComponent<Canvas>();
        scaler = hud->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1280, 720};
        scaler->matchWidthOrHeight = 1; // units follow the height: 1 unit = height / 720 pixels
        auto* rt = hud->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        GameObject* s = f.Create("Item Slots", &hud->transform());
        slots = s->AddComponent<RectTransform>();
        // Anchored to the bottom edge, so the 60 units count up from the bottom of the screen and
        // convert directly to pixels.
        slots->anchorMin = slots->anchorMax = {0.5f, 0};
        slots->anchoredPosition = {0, 60};
        plain = f.Create("Marker");
        // This object has no canvas above it, so no scale applies to it and the lift shows up
        // unchanged in its y.
        plain->transform().SetLocalPosition({3, 4, 5});
        manager = f.Create("UiManager")->AddComponent<UiManager>();
        manager->normScaler = scaler;
        manager->transforms = {Ref<Transform>(&slots->transform()), Ref<Transform>(&plain->transform())};
    }
    static vtest::FixtureOptions Options(int screenHeight) {
        vtest::FixtureOptions o;
        // Multiplying before dividing keeps the integer result exact for the heights used: 1080
        // gives 1920 and 720 gives 1280.
        o.screenWidth = screenHeight * 16 / 9;
        o.screenHeight = screenHeight;
        return o;
    }
    /// The slots' pivot on screen, pixels from the bottom.
    float SlotsScreenY() { return slots->transform().position().y; }
};

} // namespace

// Only 1 to 4 select another resolution. A missing key, 0, and numbers outside that range end at
// 1280 × 720.
TEST(UiManager, UiSizePicksTheReferenceResolution) {
    struct Case {
        bool stored;
        int uiSize;
        Vector2 resolution;
    };
    const Case cases[] = {{false, 0, {1280, 720}}, {true, 0, {1280, 720}}, {true, 1, {640, 480}},
                          {true, 2, {800, 600}},   {true, 3, {900, 720}},  {true, 4, {1024, 720}},
                          {true, 5, {1280, 720}},  {true, -1, {1280, 720}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uiSize);
        Hud h(720);
        // The store is filled after the manager is created but before the first step, which is
        // early enough for the manager to see it.
        if (c.stored) Prefs::SetInt(PrefKeys::UiSize, c.uiSize);
        h.f.Step();
        EXPECT_EQ(h.scaler->referenceResolution, c.resolution);
    }
}

// Height 1 lifts by an eighth of the screen (1080 / 8 = 135) and height 2 by a quarter (270).
// Height 0 and the unknown 3 lift nothing.
TEST(UiManager, UiHeightOnA1080PixelScreenLiftsTheElementsOnce) {
    struct Case {
        int uiHeight;
        float pixels;
    };
    for (const Case c : {Case{0, 0}, Case{1, 135}, Case{2, 270}, Case{3, 0}}) {
        SCOPED_TRACE(c.uiHeight);
        Hud h(1080);
        Prefs::SetInt(PrefKeys::UiHeight, c.uiHeight);
        h.f.Step();
        // 1080 / 720 = 1.5 pixels per unit: the slots sat at 60 units = 90 pixels.
        EXPECT_NEAR(h.SlotsScreenY(), 90 + c.pixels, 0.01f);
        EXPECT_NEAR(h.plain->transform().position().y, 4 + c.pixels, 0.01f);
        // A lift repeated each frame would pile up: at height 1 five more frames would add 675
        // pixels.
        h.f.Step(5);
        EXPECT_NEAR(h.SlotsScreenY(), 90 + c.pixels, 0.01f) << "applied once, before the first frame";
    }
}

TEST(UiManager, TheLiftIsInScreenPixelsWithTheNewSize) {
    // Extra large (640 × 480, matching the height here) makes 2.25 pixels a unit on a 1080 screen; the
    // lift is still a quarter of the screen in pixels.
    Hud h(1080);
    Prefs::SetInt(PrefKeys::UiSize, 1);
    Prefs::SetInt(PrefKeys::UiHeight, 2);
    h.f.Step();
    // 60 units are now 135 pixels, so the slots end at 405. The lift must be converted with the
    // new scale, as 120 units; the old 1.5 would give 180 units, or 405 pixels of lift alone.
    EXPECT_NEAR(h.SlotsScreenY(), 60 * 2.25f + 270, 0.01f);
    EXPECT_EQ(UiManager::LiftFor(1, 1081), 135) << "the division is truncated";
    // 1083 / 4 is 270.75, which rounding would turn into 271. In the line above, 1081 / 8 is
    // 135.125.
    EXPECT_EQ(UiManager::LiftFor(2, 1083), 270);
}
