// The Display and Comfort pages on the headless fixture with objects built in code: the stored display
// settings and their checks, each Display button stepping its setting into the store and the window
// loop's asks, the interface size applied live to menu and play canvases, and the Comfort switches,
// field of view and its degrees label.
#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/common/Comfort.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "src/menus/ComfortOptionsPage.h"
#include "src/menus/DisplayOptionsPage.h"
#include "src/menus/DisplaySettings.h"
#include "src/menus/UiManager.h"
#include "src/menus/UiScaleLive.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

/// Keeps App's display asks as they were before the test.
struct AppDisplayGuard {
    // The members copy App's values as the guard is constructed, so it has to exist before a test
    // changes any of them. The destructor also runs when an ASSERT ends the test early.
    WindowMode mode = App::windowMode;
    Resolution size = App::windowSize, current = App::currentWindowSize;
    std::vector<Resolution> sizes = App::displaySizes;
    int vsync = App::vSyncCount, cap = App::targetFrameRate;
    float renderScale = App::renderScale;
    ~AppDisplayGuard() {
        App::renderScale = renderScale;
        App::windowMode = mode;
        App::windowSize = size;
        App::currentWindowSize = current;
        App::displaySizes = sizes;
        App::vSyncCount = vsync;
        App::targetFrameRate = cap;
    }
};

struct DisplayRig {
    // Declared first, so it is constructed before the rig touches App and destroyed last, after
    // the fixture and its objects are gone.
    AppDisplayGuard guard;
    vtest::Fixture f;
    DisplayOptionsPage* page = nullptr;
    Text *mode = nullptr, *size = nullptr, *cap = nullptr, *scale = nullptr, *render = nullptr;
    Toggle* vsync = nullptr;
    DisplayRig() {
        App::windowMode = WindowMode::Windowed;
        App::windowSize = {};
        // The window's size is not among the display's sizes below, and those are out of order, so
        // the size test can see the merging and the sorting.
        App::currentWindowSize = {1000, 700};
        App::displaySizes = {{1920, 1080}, {800, 600}, {1280, 720}};
        App::vSyncCount = 1;
        App::targetFrameRate = 0;
        GameObject* go = f.Create("Display");
        auto text = [&](const char* n) { return f.Create(n, &go->transform())->AddComponent<Text>(); };
        mode = text("Mode");
        size = text("Size");
        cap = text("Cap");
        scale = text("Scale");
        render = text("Render");
        vsync = f.Create("VSync", &go->transform())->AddComponent<Toggle>();
        page = go->AddComponent<DisplayOptionsPage>();
        page->modeText = mode;
        page->sizeText = size;
        page->capText = cap;
        page->scaleText = scale;
        page->renderText = render;
        page->vsyncToggle = vsync;
        // The tests read the labels straight after construction, so the page needs this frame to
        // fill them from the state set above.
        f.Step();
    }
};

} // namespace

TEST(DisplaySettings, StoreAndReadRoundTrip) {
    vtest::Fixture f;
    // Each field differs from its default, so one that is not stored or not read back shows up as
    // a difference.
    const DisplayChoice c{WindowMode::Fullscreen, {1600, 900}, false, 144, 0.75f};
    StoreDisplay(c);
    const DisplayChoice r = ReadStoredDisplay();
    EXPECT_EQ(r.renderScale, 0.75f);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(r.vsync, c.vsync);
    EXPECT_EQ(r.frameCap, c.frameCap);
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}

TEST(DisplaySettings, DamagedValuesFallBackWithALogLine) {
    struct Case {
        const char* key;
        int value;
        const char* logged;
    };
    // One value is damaged at a time, on both sides of what is allowed. 75 is positive but not one
    // of the caps on offer, so a cap has to match the list and not just a range.
    const Case cases[] = {
        {PrefKeys::WindowMode, 7, "WindowMode"}, {PrefKeys::WindowMode, -1, "WindowMode"},
        {PrefKeys::ResolutionWidth, -5, "size"}, {PrefKeys::ResolutionWidth, 99999, "size"},
        {PrefKeys::FrameCap, 75, "FrameCap"},    {PrefKeys::FrameCap, -30, "FrameCap"},
    };
    for (const Case& c : cases) {
        vtest::Fixture f;
        // A valid size goes in first, and a width case then overwrites only the width. The height
        // of 720 is still good, yet the whole size has to fall back.
        Prefs::SetInt(PrefKeys::ResolutionWidth, 1280);
        Prefs::SetInt(PrefKeys::ResolutionHeight, 720);
        Prefs::SetInt(c.key, c.value);
        const DisplayChoice r = ReadStoredDisplay();
        // A default choice is what the damaged fields are expected to fall back to.
        const DisplayChoice d;
        EXPECT_TRUE(f.LogContains(c.logged, LogLevel::Warning)) << c.key << " " << c.value;
        // Compares the key constants themselves and not their text, which works because the cases
        // are filled from the same constants.
        if (c.key == PrefKeys::WindowMode) {
            EXPECT_EQ(r.mode, d.mode);
        } else if (c.key == PrefKeys::ResolutionWidth) {
            EXPECT_EQ(r.size, d.size);
        } else {
            EXPECT_EQ(r.frameCap, 0);
        }
    }
    // Values below, above and far outside the offered scales all come back as 0, which leaves the
    // scale to the renderer.
    for (const float scale : {0.3f, 2.0f, -1.0f}) {
        vtest::Fixture f;
        Prefs::SetFloat(PrefKeys::RenderScale, scale);
        EXPECT_EQ(ReadStoredDisplay().renderScale, 0.0f) << scale;
        EXPECT_TRUE(f.LogContains("RenderScale", LogLevel::Warning)) << scale;
    }
    // Absent keys are the defaults, without a line.
    vtest::Fixture f;
    const DisplayChoice r = ReadStoredDisplay();
    EXPECT_EQ(r.mode, WindowMode::Windowed);
    EXPECT_EQ(r.size, (Resolution{}));
    EXPECT_TRUE(r.vsync);
    EXPECT_EQ(r.frameCap, 0);
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}

TEST(DisplaySettings, ApplyHandsTheChoiceToTheWindowLoop) {
    AppDisplayGuard guard;
    // The render scale is left out and takes its default. Vertical sync is a bool in the choice
    // and a count in App, so false becomes 0 and true becomes 1.
    ApplyDisplay({WindowMode::Borderless, {1024, 768}, false, 60});
    EXPECT_EQ(App::windowMode, WindowMode::Borderless);
    EXPECT_EQ(App::windowSize, (Resolution{1024, 768}));
    EXPECT_EQ(App::vSyncCount, 0);
    EXPECT_EQ(App::targetFrameRate, 60);
    ApplyDisplay({WindowMode::Windowed, {}, true, 0}); // no size: the window keeps its own
    EXPECT_EQ(App::windowSize, (Resolution{1024, 768}));
    EXPECT_EQ(App::vSyncCount, 1);
    EXPECT_EQ(App::targetFrameRate, 0);
}

TEST(DisplayPage, ModeAndFrameCapStepThroughTheirValuesIntoStoreAndLoop) {
    DisplayRig r;
    EXPECT_EQ(r.mode->text, Strings::Get("display.windowed"));
    EXPECT_EQ(r.cap->text, Strings::Get("display.off"));
    // The rig starts out windowed, so a list that ends with Windowed covers the full round, wrap
    // included.
    const WindowMode modes[] = {WindowMode::Borderless, WindowMode::Fullscreen, WindowMode::Windowed};
    for (WindowMode m : modes) {
        r.page->NextMode();
        EXPECT_EQ(App::windowMode, m);
        // The fallback of -1 is no mode, so a key that was never written cannot pass for a stored
        // one.
        EXPECT_EQ(Prefs::GetInt(PrefKeys::WindowMode, -1), static_cast<int>(m));
        EXPECT_EQ(r.mode->text, WindowModeName(m));
    }
    // The cap starts at 0, which is off, and the last step comes back to it.
    for (int cap : {30, 60, 120, 144, 240, 0}) {
        r.page->NextCap();
        EXPECT_EQ(App::targetFrameRate, cap);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::FrameCap, -1), cap);
        EXPECT_EQ(r.cap->text, FrameCapName(cap));
    }
    EXPECT_EQ(FrameCapName(60), "60 FPS");
    // The 3D resolution: picked by the renderer until the player steps it, and back round.
    EXPECT_EQ(r.render->text, Strings::Get("options.sizeAuto"));
    // 0 stands for automatic and is the start, so four steps make the full round.
    for (float scale : {1.0f, 0.75f, 0.5f, 0.0f}) {
        r.page->NextRenderScale();
        EXPECT_EQ(App::renderScale, scale);
        EXPECT_EQ(Prefs::GetFloat(PrefKeys::RenderScale, -1), scale);
        EXPECT_EQ(r.render->text, RenderScaleName(scale));
    }
    EXPECT_EQ(RenderScaleName(0.75f), "75%");
}

TEST(DisplayPage, SizesAreTheDisplaysAndTheWindowsLargestFirst) {
    DisplayRig r;
    // The window's own 1000 × 700 is slotted in between the display's three sizes.
    const std::vector<Resolution> want = {{1920, 1080}, {1280, 720}, {1000, 700}, {800, 600}};
    EXPECT_EQ(DisplayOptionsPage::SizeChoices(), want);
    EXPECT_EQ(r.size->text, "1000 × 700") << "the window's own size first";
    // No size has been asked for yet, so stepping starts from the window's 1000 × 700: the next
    // smaller is 800 × 600, and after the smallest comes the largest again.
    for (Resolution s : {Resolution{800, 600}, Resolution{1920, 1080}, Resolution{1280, 720}}) {
        r.page->NextSize();
        EXPECT_EQ(App::windowSize, s);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ResolutionWidth, 0), s.width);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ResolutionHeight, 0), s.height);
        EXPECT_EQ(r.size->text, ResolutionName(s));
    }
    // Headless: no sizes to pick from, and nothing changes.
    App::displaySizes.clear();
    App::currentWindowSize = {};
    App::windowSize = {};
    r.page->NextSize();
    EXPECT_EQ(App::windowSize, (Resolution{}));
}

TEST(DisplayPage, ARefusedModeShowsTheOneKeptAndVSyncFollowsItsToggle) {
    DisplayRig r;
    r.page->NextMode();
    ASSERT_EQ(App::windowMode, WindowMode::Borderless);
    App::windowMode = WindowMode::Windowed; // what the loop does when the display refuses
    // The page did not make this change and gets no call about it, so it has to look at App again
    // during the frame.
    r.f.Step();
    EXPECT_EQ(r.mode->text, Strings::Get("display.windowed"));
    EXPECT_TRUE(r.vsync->isOn());
    // SetIsOn notifies, so the toggle itself carries the change to App and the store.
    r.vsync->SetIsOn(false);
    EXPECT_EQ(App::vSyncCount, 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::VSync, -1), 0);
    App::vSyncCount = 1; // refused by the driver
    r.f.Step();
    EXPECT_TRUE(r.vsync->isOn());
}

TEST(UiScale, TheSizeReachesMenuAndPlayCanvasesLiveAndAutomaticGivesTheirOwnBack) {
    DisplayRig r;
    // Makes a canvas that scales with the screen and has its own reference resolution. A smaller
    // reference gives a larger interface.
    auto canvas = [&](const char* n, Vector2 own) {
        GameObject* go = r.f.Create(n);
        go->AddComponent<Canvas>();
        auto* s = go->AddComponent<CanvasScaler>();
        s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        s->matchWidthOrHeight = 0.5f;
        s->referenceResolution = own;
        return s;
    };
    CanvasScaler* page = canvas("Page Canvas", {1280, 720}); // a compact page: room to grow
    CanvasScaler* full = canvas("Full Canvas", {1280, 720}); // laid out for the whole screen
    CanvasScaler* hud = canvas("HUD", {1100, 700});
    auto* live = r.f.Create("UI Scale")->AddComponent<UiScaleLive>();
    live->scalers = {page, full};
    // Goes by position with scalers: the first entry belongs to page. full has no entry, and
    // without one it keeps its own resolution.
    live->fitSizes = {Vector2(500, 300)};
    auto* play = r.f.Create("UI Manager")->AddComponent<UiManager>();
    play->normScaler = hud;
    live->Awake(); // woke before its list was filled; read the own sizes again
    r.f.Step();
    EXPECT_EQ(r.scale->text, Strings::Get("options.sizeAuto"));
    // In stepping order, from the largest interface to the smallest, stored as 1 to 4.
    const Vector2 sizes[] = {{640, 480}, {800, 600}, {900, 720}, {1024, 720}};
    for (Vector2 s : sizes) {
        r.page->NextScale();
        r.f.Step();
        // At 640 × 480 on a 1280 × 720 screen the factor is the root of 2 × 1.5, about 1.73, so
        // 500 × 300 takes up about 866 × 520 and fits. The later sizes give smaller factors.
        EXPECT_EQ(page->referenceResolution, s) << "500 x 300 units fit the screen at every size";
        EXPECT_EQ(full->referenceResolution, Vector2(1280, 720)) << "a full-screen layout cannot grow";
        // The play canvas takes the chosen size as it is, without a check against a fit size.
        EXPECT_EQ(hud->referenceResolution, s);
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 4);
    EXPECT_EQ(r.scale->text, Strings::Get("options.sizeSmall"));
    // The fifth step wraps to 0, automatic, and each canvas gets back the resolution it had
    // before, not one shared default.
    r.page->NextScale();
    r.f.Step();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 0);
    EXPECT_EQ(page->referenceResolution, Vector2(1280, 720));
    EXPECT_EQ(hud->referenceResolution, Vector2(1100, 700));
}

TEST(UiScale, ACanvasGrowsOnlyAsFarAsItsLayoutFits) {
    vtest::Fixture f;
    GameObject* go = f.Create("Canvas");
    go->AddComponent<Canvas>();
    auto* s = go->AddComponent<CanvasScaler>();
    s->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // At 0.5 width and height count equally: the factor is the root of the width ratio times the
    // height ratio.
    s->matchWidthOrHeight = 0.5f;
    s->referenceResolution = {1280, 720};
    struct Case {
        Vector2 fit, screen;
        float factor; // the scale factor the fitted resolution gives
    };
    // In the first case 420 × 1.73 is about 727, over the 720 available, so the factor stops at
    // 720 / 420, about 1.714. In the second 640 × 1.25 is exactly 800. In the last the factor is
    // about 0.72, where 1280 units already take some 924 of 800 pixels, and the fit must not
    // shrink the layout further.
    const Case cases[] = {
        {{640, 420}, {1280, 720}, 720.0f / 420}, // extra large would be 1.73: the height stops it
        {{640, 420}, {800, 600}, 1.25f},         // the full extra large fits
        {{1280, 720}, {1280, 720}, 1.0f},        // the whole reference: no room
        {{1280, 720}, {800, 600}, std::sqrt(800.0f / 1280 * 600 / 720)}, // overflowing already: kept
    };
    for (const Case& c : cases) {
        const Vector2 r = UiScaleLive::FittedResolution(*s, {1280, 720}, c.fit, 1, c.screen);
        EXPECT_EQ(s->referenceResolution, Vector2(1280, 720)) << "left as it was";
        // The result is put on the scaler so that its own formula gives the factor to compare.
        s->referenceResolution = r;
        EXPECT_NEAR(s->ComputeScaleFactor(c.screen), c.factor, 1e-3f) << c.fit.x << " on " << c.screen.x;
        // A layout that grows keeps the 4 to 3 shape of 640 × 480 even when the fit stops it
        // short: the first case ends near 647 × 485.
        if (c.factor > 1.0f)
            EXPECT_NEAR(r.x / r.y, 640.0f / 480, 1e-3f) << "the extra-large shape";
        else
            EXPECT_EQ(r, Vector2(1280, 720)) << "no room: the own resolution, the same layout";
        // Back to the own resolution, which the next case expects to find at its start.
        s->referenceResolution = {1280, 720};
    }
    // Size 0 is automatic and gives the own resolution even though 640 × 420 would have room to
    // grow.
    EXPECT_EQ(UiScaleLive::FittedResolution(*s, {1280, 720}, {640, 420}, 0, {1280, 720}), Vector2(1280, 720));
}

TEST(ComfortPage, SwitchesStartOnAndEachWritesItsOwnKey) {
    vtest::Fixture f;
    GameObject* go = f.Create("Comfort");
    // Inactive while the toggles are wired up, so the page first wakes with its fields filled.
    go->SetActive(false);
    auto* page = go->AddComponent<ComfortOptionsPage>();
    struct Row {
        // A pointer to a member lets one loop fill a different field of the page for each row.
        Ref<Toggle> ComfortOptionsPage::*field;
        const char* key;
        // The function that reports the setting to the rest of the game, so the check covers the
        // reader as well as the stored key.
        bool (*read)();
    };
    const Row rows[] = {
        {&ComfortOptionsPage::beatZoom, PrefKeys::BeatZoom, Comfort::BeatZoom},
        {&ComfortOptionsPage::hudShake, PrefKeys::HudShake, Comfort::HudShake},
        {&ComfortOptionsPage::redZoom, PrefKeys::RedZoomKick, Comfort::RedZoomKick},
        {&ComfortOptionsPage::jumpRopeBob, PrefKeys::JumpRopeBob, Comfort::JumpRopeBob},
        {&ComfortOptionsPage::pauseOnFocusLoss, PrefKeys::PauseOnFocusLoss, Comfort::PauseOnFocusLoss},
    };
    std::vector<Toggle*> toggles;
    for (const Row& row : rows) {
        Toggle* t = f.Create(row.key, &go->transform())->AddComponent<Toggle>();
        t->SetIsOnWithoutNotify(false); // the page shows the store, not the scene's value
        page->*row.field = t;
        toggles.push_back(t);
    }
    go->SetActive(true);
    f.Step();
    for (size_t i = 0; i < toggles.size(); ++i) {
        EXPECT_TRUE(toggles[i]->isOn()) << rows[i].key << ": on by default";
        EXPECT_TRUE(rows[i].read()) << rows[i].key;
    }
    for (size_t i = 0; i < toggles.size(); ++i) {
        toggles[i]->SetIsOn(false);
        // After switch i is off, those up to i are off and the later ones are still on. A switch
        // that wrote another one's key would break this pattern.
        for (size_t j = 0; j < toggles.size(); ++j)
            EXPECT_EQ(rows[j].read(), j > i) << "after switching " << rows[i].key << " off: " << rows[j].key;
        EXPECT_EQ(Prefs::GetInt(rows[i].key, -1), 0);
    }
    // Opening the page again shows what is stored.
    Prefs::SetInt(PrefKeys::HudShake, 1);
    go->SetActive(false);
    go->SetActive(true);
    // Index 1 is the HUD shake, just stored as on; index 0, the beat zoom, stays off from the loop
    // above.
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
}

TEST(ComfortPage, FieldOfViewSliderStoresWholeDegreesAndShowsThem) {
    vtest::Fixture f;
    // Stored before the page opens, so the slider has to take its first value from the store.
    Prefs::SetFloat(PrefKeys::CameraFOV, 75);
    GameObject* go = f.Create("Comfort");
    go->SetActive(false);
    auto* page = go->AddComponent<ComfortOptionsPage>();
    auto* slider = f.Create("FOV", &go->transform())->AddComponent<Slider>();
    auto* label = f.Create("Degrees", &go->transform())->AddComponent<Text>();
    page->fovSlider = slider;
    page->fovText = label;
    go->SetActive(true);
    f.Step();
    EXPECT_EQ(slider->value(), 75.0f);
    EXPECT_EQ(label->text, "75°");
    slider->SetValue(90.4f);
    // Rounded to a whole degree before it is stored: 90.4 becomes 90.
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, 0), 90.0f);
    EXPECT_EQ(label->text, "90°");
    slider->SetValue(500);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, 0), ComfortOptionsPage::kFovMax);
    // Called directly, past the slider and its limits, so the method has to clamp the value
    // itself.
    page->SetFieldOfView(10);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, 0), ComfortOptionsPage::kFovMin);
    // A stored view below the slider (the pause menu's slider reaches lower) is shown as it is and
    // left stored until this slider moves.
    Prefs::SetFloat(PrefKeys::CameraFOV, 20);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(slider->value(), ComfortOptionsPage::kFovMin);
    EXPECT_EQ(label->text, "20°");
    // The slider can only stand at its minimum here. Had opening the page sent that value on as a
    // change, the stored 20 would have been replaced by it.
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, 0), 20.0f);

    struct Case {
        float degrees;
        const char* label;
    };
    // Rounds to the nearest degree instead of cutting off: 59.6 gives 60 and 100.49 gives 100.
    for (Case c : {Case{90.0f, "90°"}, Case{59.6f, "60°"}, Case{0.0f, "0°"}, Case{100.49f, "100°"}})
        EXPECT_EQ(Comfort::DegreesLabel(c.degrees), c.label);
}
