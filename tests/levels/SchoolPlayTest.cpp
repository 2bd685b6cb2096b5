// The school scene as a player meets it: camera settings kept between runs, the pause menu's
// camera panel, and the hand in view.
#include "engine/app/Prefs.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "src/game/GameControllerScript.h"
#include "src/player/CameraScript.h"
#include "src/player/FreeCameraConfig.h"
#include "src/player/FreeCameraSettings.h"
#include "support/Fixture.h"
#include "src/common/PrefKeys.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Runs the real School scene with simulated input and checks the camera, the stored settings and
// the hand sprite. Each test first asserts that the scene and the built assets exist, so a missing
// build fails instead of being skipped. It then loads the scene, steps a few frames so the scripts
// can run, and acts through preferences, component calls or the mouse. Preferences meant to be
// picked up at start must be written before LoadScene, and the camera panel is opened only after
// PauseGame.
bool HaveScene() {
    return std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json") &&
           std::filesystem::exists(std::string(VORTELAK_TEST_ASSETS) + "/manifest.json");
}

// Counts lines and not matches, so text that appears twice in one line counts once. An exact count
// catches a change that is reported twice.
int LinesWith(const vtest::Fixture& f, const std::string& text) {
    int n = 0;
    for (const auto& l : f.log()) n += l.text.find(text) != std::string::npos;
    return n;
}

TEST(SchoolPlay, StoredCameraSettingsHoldFromTheFirstFrame) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    Prefs::SetFloat(PrefKeys::CameraFOV, 80);
    Prefs::SetInt(PrefKeys::FreeCameraMode, 1);
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(3);
    GameObject* pause = f.FindAny("Pause Menu");
    ASSERT_NE(pause, nullptr);
    // The settings must come from the stored values alone, so the test makes sure that the menu
    // which edits them never opened.
    EXPECT_FALSE(pause->activeSelf()) << "no menu was opened";
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80.0f);
    auto* cs = cam->GetComponent<CameraScript>();
    ASSERT_NE(cs, nullptr);
    f.input().SetAxis("Mouse Y", -5);
    f.Step(1);
    // The sign turns round: a mouse axis of -5 must give a positive xRotation.
    EXPECT_GT(cs->xRotation(), 0.0f) << "the free camera tilts";
}

TEST(SchoolPlay, CameraPanelAppliesStoresAndReportsEachChangeOnce) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    gc->PauseGame();
    f.Step(1);
    auto* settings = f.FindAny("Pause Menu")->GetComponent<FreeCameraSettings>();
    ASSERT_NE(settings, nullptr);
    settings->OpenFreeCameraMenu();
    f.Step(1);

    auto* toggle = f.FindAny("Free Camera Toggle")->GetComponent<Toggle>();
    ASSERT_NE(toggle, nullptr);
    toggle->SetIsOn(true);
    EXPECT_EQ(LinesWith(f, "Serbest Kamera Modu (Tik Durumu): True"), 1);
    // The fallback of -1 is a value the toggle would not store, so a key that was never written
    // cannot pass for a saved one.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FreeCameraMode, -1), 1);

    auto* slider = f.FindAny("FOV Slider")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    slider->SetValue(75);
    // There is no Step between SetValue and this check, so the slider has to change the camera at
    // once and not on the next frame.
    EXPECT_FLOAT_EQ(Camera::main()->fieldOfView, 75.0f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, -1), 75.0f);
}

TEST(SchoolPlay, PressingTheFieldOfViewTrackMovesTheValueThere) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    f.Find("GameController")->GetComponent<GameControllerScript>()->PauseGame();
    f.Step(1);
    f.FindAny("Pause Menu")->GetComponent<FreeCameraSettings>()->OpenFreeCameraMenu();
    f.Step(2);
    GameObject* go = f.FindAny("FOV Slider");
    auto* slider = go->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    const float before = slider->value();
    // Four fifths along the track, away from the handle.
    const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are opposite each other. If x ran from 100 to 300, the point would be 100 +
    // 0.8 * 200 = 260, at half the height.
    const Vector2 at(c[0].x + 0.8f * (c[2].x - c[0].x), 0.5f * (c[0].y + c[2].y));
    // Moving, pressing and releasing each get a frame of their own, so the pointer is already over
    // the track when the button goes down.
    f.input().SetMousePosition(at);
    f.Step(1);
    f.input().SetMouseButton(0, true);
    f.Step(1);
    f.input().SetMouseButton(0, false);
    f.Step(1);
    EXPECT_GT(slider->value(), before + 10) << "a press on the track, not only a drag of the handle";
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, -1), slider->value());
}

// The hand is a picture in the world in front of the eye: any part of it farther out than the
// player's radius goes into the wall the player stands against and vanishes.
TEST(SchoolPlay, HandStaysInsideThePlayersRadius) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    GameObject* hand = f.FindAny("Hand");
    ASSERT_NE(hand, nullptr);
    auto* cc = f.Find("Player")->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    const Vector3 eye = Camera::main()->transform().position();
    // The true argument takes in inactive children as well, so items not shown at the moment are
    // measured too.
    for (SpriteRenderer* r : hand->GetComponentsInChildren<SpriteRenderer>(true)) {
        Vector3 mn, mx;
        // Renderers without a sprite or without bounds have nothing to measure. The order matters:
        // mn and mx are used only after WorldBounds has succeeded.
        if (!r->sprite || !r->WorldBounds(mn, mx)) continue;
        for (float x : {mn.x, mx.x})
            for (float z : {mn.z, mx.z}) {
                // Distance over the floor only; height is left out. The farthest point of a
                // rectangle is one of its corners, so four corners inside the radius put the whole
                // box inside.
                const float d = std::hypot(x - eye.x, z - eye.z);
                EXPECT_LT(d, cc->radius) << r->gameObject().name << " corner at " << x << ", " << z;
            }
    }
}

} // namespace
