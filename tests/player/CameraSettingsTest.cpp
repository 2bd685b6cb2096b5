/*
 * Follows the camera settings from the menu widgets to the live view and the preference store, and
 * back again at the next start. The slider and toggle write to a shared FreeCameraConfig, the
 * camera script reads it, and Prefs keeps the values under their keys. To imitate a restart, tests
 * drop the store from memory, reopen its file and create new components. Damaged or missing stored
 * values are covered as well.
 */
#include "PlayerRig.h"

#include "engine/app/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/common/PrefKeys.h"
#include "src/player/FOVController.h"
#include "src/player/FreeCameraConfig.h"
#include "src/player/FreeCameraSettings.h"

#include <gtest/gtest.h>

using namespace engine;
using ptest::PlayerRig;

namespace {

// Builds a config and a slider with its controller, and points the rig's camera at that config. A
// second Menu on the same rig moves the camera over to the new config, which is how a later start
// is imitated.
struct Menu {
    FreeCameraConfig* cfg;
    Slider* slider;
    FOVController* fov;
    Menu(vtest::Fixture& f, PlayerRig& r) {
        // The objects are wired up between BeginBuild and EndBuild, so the controller has its
        // config before the first step runs.
        f.engine().BeginBuild();
        cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
        r.cs->cameraConfig = cfg;
        GameObject* s = f.Create("FOVSlider");
        slider = s->AddComponent<Slider>();
        fov = s->AddComponent<FOVController>();
        fov->cameraConfig = cfg;
        f.engine().EndBuild();
    }
};

TEST(FieldOfViewSlider, RangeIsZeroToHundredAndTheStoredValueIsRestored) {
    vtest::Fixture f;
    Prefs::SetFloat("CameraFOV", 85);
    PlayerRig r(f, true);
    Menu m(f, r);
    // Read before any step, so the range must be in place by the end of the build. The stored 85
    // is checked after the first step.
    EXPECT_FLOAT_EQ(m.slider->minValue, 0.0f);
    EXPECT_FLOAT_EQ(m.slider->maxValue, 100.0f);
    f.Step(1);
    EXPECT_FLOAT_EQ(m.slider->value(), 85.0f);
    EXPECT_FLOAT_EQ(m.cfg->fov, 85.0f);
    EXPECT_FLOAT_EQ(r.camera->GetComponent<Camera>()->fieldOfView, 85.0f);
}

TEST(FieldOfViewSlider, WithoutAStoredValueTheSharedSettingsDecide) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    Menu m(f, r);
    // Changed after the build but before the first step, in which the slider takes its value from
    // here.
    m.cfg->fov = 70;
    f.Step(1);
    EXPECT_FLOAT_EQ(m.slider->value(), 70.0f);
    // The fallback of -1 would show a missing key, so 70 proves that starting up stored the value
    // without the slider being touched.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("CameraFOV", -1), 70.0f);
}

TEST(FieldOfViewSlider, ChangesAreStoredSavedAndAppliedAndComeBackNextStart) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    Menu m(f, r);
    f.Step(1);
    m.slider->SetValue(42);
    EXPECT_FLOAT_EQ(m.cfg->fov, 42.0f);
    EXPECT_FLOAT_EQ(r.camera->GetComponent<Camera>()->fieldOfView, 42.0f);
    // The camera takes the shared value again each frame, so a change that had reached the camera
    // but not the config would be lost here.
    f.Step(1);
    EXPECT_FLOAT_EQ(r.camera->GetComponent<Camera>()->fieldOfView, 42.0f);

    // Saved at once: a store read back from disk has it, and a new menu starts from it.
    Prefs::ResetForTests();
    Prefs::Open(f.dataDir() + "/prefs.json");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("CameraFOV", -1), 42.0f);
    Menu again(f, r);
    f.Step(1);
    EXPECT_FLOAT_EQ(again.slider->value(), 42.0f);
    EXPECT_FLOAT_EQ(again.cfg->fov, 42.0f);
}

TEST(FieldOfViewSlider, ADamagedStoredValueIsClampedWithAWarning) {
    vtest::Fixture f;
    Prefs::SetFloat("CameraFOV", 400);
    PlayerRig r(f, true);
    Menu m(f, r);
    f.Step(1);
    // 400 is cut to the slider's upper end of 100, and the warning names the key.
    EXPECT_FLOAT_EQ(m.cfg->fov, 100.0f);
    EXPECT_TRUE(f.LogContains("CameraFOV", LogLevel::Warning));
}

TEST(FreeCameraToggle, ShowsTheSwitchAndAppliesChanges) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.engine().BeginBuild();
    auto* cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
    cfg->freeCameraMode = true;
    r.cs->cameraConfig = cfg;
    GameObject* pause = f.Create("PauseMenu");
    GameObject* freeCam = f.Create("FreeCamMenu");
    freeCam->SetActive(false);
    auto* toggle = f.Create("FreeCamToggle")->AddComponent<Toggle>();
    // Set against the config's true without raising a change, so that the first step has to bring
    // the toggle into line with the config and not the other way round.
    toggle->SetIsOnWithoutNotify(false);
    auto* settings = f.Create("FreeCameraSettings")->AddComponent<FreeCameraSettings>();
    settings->cameraConfig = cfg;
    settings->freeCameraToggle = toggle;
    settings->pauseMenuPanel = pause;
    settings->freeCamMenuPanel = freeCam;
    f.engine().EndBuild();
    f.Step(1);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(r.cs->freeCameraMode);

    // Tilts the view down first, so that switching the toggle off has something to level.
    f.input().SetAxis("Mouse Y", -5);
    f.Step(1);
    EXPECT_LT(0.0f, r.cs->xRotation());
    // Going through the toggle must change the config and level the view within this call; no step
    // runs before the checks.
    toggle->SetIsOn(false);
    EXPECT_FALSE(cfg->freeCameraMode);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 0.0f);
    EXPECT_TRUE(f.LogContains("Serbest Kamera Modu (Tik Durumu): False"));
    toggle->SetIsOn(true);
    EXPECT_TRUE(f.LogContains("Serbest Kamera Modu (Tik Durumu): True"));

    // Opening and closing swap the two panels, so one of them is shown at a time.
    settings->OpenFreeCameraMenu();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(freeCam->activeSelf());
    settings->CloseFreeCameraMenu();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(freeCam->activeSelf());
}

TEST(FreeCameraToggle, ChangesAreSavedAndTheSettingsBringThemBackWhenEnabled) {
    vtest::Fixture f;
    f.engine().BeginBuild();
    auto* cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
    auto* toggle = f.Create("FreeCamToggle")->AddComponent<Toggle>();
    auto* settings = f.Create("FreeCameraSettings")->AddComponent<FreeCameraSettings>();
    settings->cameraConfig = cfg;
    settings->freeCameraToggle = toggle;
    f.engine().EndBuild();
    // Gives the settings a step to start up before the toggle changes, as they carry the change on
    // to the config and the store.
    f.Step(1);
    toggle->SetIsOn(true);

    // Saved at once, and read back by fresh settings before any menu has started.
    Prefs::ResetForTests();
    Prefs::Open(f.dataDir() + "/prefs.json");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeCameraMode, -1), 1);
    auto* again = f.Create("CameraConfig2")->AddComponent<FreeCameraConfig>();
    // No step has run since the component was added, so it must read the stored mode while being
    // enabled.
    EXPECT_TRUE(again->freeCameraMode);
}

// The menus that write the settings live in a hidden pause menu whose Start has not run yet.
TEST(CameraSettings, StoredValuesReachTheCameraWithoutOpeningAnyMenu) {
    struct Case {
        // Whether a value is stored is kept apart from the value itself, because a stored 0 and a
        // missing key are different cases.
        bool storeFov;
        float fov;
        bool storeFree;
        int free;
        float wantFov;
        bool wantFree;
    };
    // The second row stores nothing and shows the defaults, 60 and off. The two bad values are
    // treated differently: 400 is cut to the limit of 100, while 0 is replaced by the default.
    const Case cases[] = {
        {true, 80, true, 1, 80, true},
        {false, 0, false, 0, 60, false},
        {true, 400, false, 0, 100, false}, // damaged: kept usable
        {true, 0, true, 0, 60, false},     // 0 or less is replaced by 60
    };
    for (const Case& c : cases) {
        vtest::Fixture f;
        // Stored before the config is created, because it reads the preferences when it is
        // enabled.
        if (c.storeFov) Prefs::SetFloat(PrefKeys::CameraFOV, c.fov);
        if (c.storeFree) Prefs::SetInt(PrefKeys::FreeCameraMode, c.free);
        PlayerRig r(f, true);
        // No slider, toggle or settings component is built here, so the config alone must bring
        // the values to the camera.
        f.engine().BeginBuild();
        auto* cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
        r.cs->cameraConfig = cfg;
        f.engine().EndBuild();
        f.Step(1);
        EXPECT_FLOAT_EQ(r.camera->GetComponent<Camera>()->fieldOfView, c.wantFov) << c.fov;
        EXPECT_EQ(r.cs->freeCameraMode, c.wantFree) << c.fov;
    }
}

} // namespace

// The pause menu's slider shows the live view in whole degrees beside it, from the first frame on.
TEST(FieldOfViewSlider, ShowsTheViewInDegrees) {
    vtest::Fixture f;
    Prefs::SetFloat("CameraFOV", 72.4f);
    PlayerRig r(f, true);
    Menu m(f, r);
    auto* label = f.Create("Degrees")->AddComponent<Text>();
    // Attached after the build but before the first step, which fills in the text: 72.4 is shown
    // as 72.
    m.fov->degreesText = label;
    f.Step(1);
    EXPECT_EQ(label->text, "72°");
    // The label must change within this call, as no step comes before the check.
    m.slider->SetValue(90);
    EXPECT_EQ(label->text, "90°");
    EXPECT_FLOAT_EQ(r.camera->GetComponent<Camera>()->fieldOfView, 90.0f);
}
