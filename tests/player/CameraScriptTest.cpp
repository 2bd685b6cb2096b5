/*
 * Drives a player rig frame by frame with set mouse, touch and button input and checks where the
 * camera ends up. Sideways input turns the player and the camera follows, while up and down input
 * tilts the camera alone through xRotation. Most tests take one step first, in which the camera
 * measures its offset, and then change the input and step again. Field of view and sensitivity are
 * held in a shared FreeCameraConfig, and the later tests check that it wins over other sources.
 */
#include "PlayerRig.h"

#include "engine/app/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "src/common/PrefKeys.h"
#include "src/player/Billboard.h"
#include "src/player/CameraScript_Simple.h"
#include "src/player/FreeCameraConfig.h"

#include <gtest/gtest.h>

using namespace engine;
using ptest::PlayerRig;

namespace {

// The angle is not wrapped as in Pitch below: a view a hair to the left of zero can read as nearly
// 360, so the look-behind check at zero puts it through DeltaAngle.
float Yaw(const Transform& t) { return t.eulerAngles().y; }

// Pitch in (-180, 180].
float Pitch(const Transform& t) { return DeltaAngle(0, t.eulerAngles().x); }

// Adds a config object and points the camera script at it. The mode is set after AddComponent
// because the component loads a stored mode when it is enabled, and this has to override it.
FreeCameraConfig* AddConfig(vtest::Fixture& f, CameraScript* cs, bool freeCamera) {
    GameObject* go = f.Create("CameraConfig");
    auto* cfg = go->AddComponent<FreeCameraConfig>();
    cfg->freeCameraMode = freeCamera;
    cs->cameraConfig = cfg;
    return cfg;
}

TEST(CameraLook, FollowsAtTheMeasuredOffset) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.Step(1);
    EXPECT_EQ(r.cs->offset, Vector3(0, 1, 0));
    // The camera began 1 above the player, so with the player at (5, 4, 5) it belongs at (5, 5,
    // 5).
    r.player->transform().SetPosition({5, 4, 5});
    f.Step(1);
    EXPECT_NEAR(glm::length(r.camera->transform().position() - Vector3(5, 5, 5)), 0, 1e-4f);
}

TEST(CameraLook, PitchClampsAt89AndDoesNotWindPast) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    AddConfig(f, r.cs, true);
    f.Step(1);
    f.input().SetAxis("Mouse Y", -10); // sensitivity 2: 20 degrees down per frame
    // Ten frames ask for 200 degrees. If that sum were kept and clamped just for display, moving 2
    // degrees back up would leave the view at 89 instead of 87.
    f.Step(10);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 89.0f);
    EXPECT_NEAR(Pitch(r.camera->transform()), 89.0f, 0.01f);
    f.input().SetAxis("Mouse Y", 1); // back up 2 degrees: no wound-up excess to undo first
    f.Step(1);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 87.0f);
    f.input().SetAxis("Mouse Y", 100);
    f.Step(3);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), -89.0f);
}

TEST(CameraLook, FreeCameraOffKeepsTheViewLevel) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.Step(1);
    f.input().SetAxis("Mouse Y", 5);
    for (int i = 0; i < 5; ++i) {
        f.Step(1);
        EXPECT_FLOAT_EQ(r.cs->xRotation(), 0.0f);
        EXPECT_NEAR(Pitch(r.camera->transform()), 0.0f, 1e-3f);
    }
    // Switching free look off levels a tilted view.
    r.cs->SetCameraMode(true);
    f.Step(2);
    EXPECT_LT(r.cs->xRotation(), -1.0f);
    // The view must level inside this call, as no step runs before the check.
    r.cs->SetCameraMode(false);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 0.0f);
}

TEST(CameraLook, YawAtOrBelowAThousandthIsIgnored) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.Step(1);
    // With a sensitivity of 1 the axis value is the turn in degrees per frame, so 0.0009 lies just
    // under the threshold.
    r.ps->mouseSensitivity = 1;
    const float start = Yaw(r.player->transform());
    f.input().SetAxis("Mouse X", 0.0009f);
    // Twenty such frames would add up to 0.018 degrees if the small turns were saved up instead of
    // dropped.
    f.Step(20);
    EXPECT_FLOAT_EQ(Yaw(r.player->transform()), start);
    f.input().SetAxis("Mouse X", 0.5f);
    f.Step(10);
    EXPECT_NEAR(Yaw(r.player->transform()), 5.0f, 1e-3f) << "turns about the world's up axis";
    EXPECT_NEAR(Yaw(r.camera->transform()), 5.0f, 1e-3f);
}

TEST(CameraLook, NoTurningOrTiltingWhileTimeStandsStill) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    AddConfig(f, r.cs, true);
    f.Step(1);
    r.ps->mouseSensitivity = 1;
    Time::timeScale = 0; // paused: the free cursor crosses the menu
    f.input().SetAxis("Mouse X", 30);
    f.input().SetAxis("Mouse Y", -30);
    f.Step(5);
    EXPECT_FLOAT_EQ(Yaw(r.player->transform()), 0.0f);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 0.0f);
    Time::timeScale = 1;
    // The five paused frames asked for 150 degrees each way. Just the 30 of this one running frame
    // may arrive, so paused input must be dropped and not stored.
    f.Step(1);
    EXPECT_NEAR(Yaw(r.player->transform()), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 30.0f);
}

TEST(CameraLook, UsesTheCamerasSensitivityWhenThePlayerHasNone) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.Step(1);
    // Zero stands for no sensitivity of the player's own, so the camera's 3 is used.
    r.ps->mouseSensitivity = 0;
    r.cs->sensitivity = 3;
    f.input().SetAxis("Mouse X", 1);
    f.Step(1);
    EXPECT_NEAR(Yaw(r.player->transform()), 3.0f, 1e-3f);
}

TEST(CameraLook, TouchesLeftOfThirtyPercentNeverTurn) {
    vtest::Fixture f; // 1280 wide: the limit is x > 384
    PlayerRig r(f, true);
    AddConfig(f, r.cs, true);
    f.Step(1);
    f.input().SetAxis("Mouse X", 1); // ignored while fingers are down
    for (int i = 0; i < 5; ++i) {
        // The first finger is exactly on the limit and must fail too, because the comparison is
        // strict. The second is well to the left.
        f.input().SetTouches({Touch{0, {384, 300}, {40, 10}, TouchPhase::Moved, 1},
                              Touch{1, {100, 300}, {40, 10}, TouchPhase::Moved, 1}});
        f.Step(1);
    }
    EXPECT_FLOAT_EQ(Yaw(r.player->transform()), 0.0f);
    EXPECT_FLOAT_EQ(r.cs->xRotation(), 0.0f);

    // A finger that only rests does not turn either.
    f.input().SetTouches({Touch{2, {900, 300}, {40, 0}, TouchPhase::Stationary, 1}});
    f.Step(1);
    EXPECT_FLOAT_EQ(Yaw(r.player->transform()), 0.0f);

    // Right of the limit: yaw and pitch from the drag, the last moving finger winning.
    f.input().SetTouches({Touch{0, {800, 300}, {100, 0}, TouchPhase::Moved, 1},
                          Touch{1, {385, 300}, {10, 5}, TouchPhase::Moved, 1}});
    // The second finger's drag of (10, 5) gives 2 degrees of yaw and 1 degree up, which is 0.2 per
    // pixel. Had the first finger won, the yaw would be 20.
    f.Step(1);
    EXPECT_NEAR(Yaw(r.player->transform()), 2.0f, 1e-3f);
    EXPECT_NEAR(r.cs->xRotation(), -1.0f, 1e-4f);
}

TEST(CameraLook, LookBehindAndItsValueKeptDuringTheJumpRope) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    f.Step(1);
    f.input().HoldButton("Look Behind");
    f.Step(1);
    EXPECT_EQ(r.cs->lookBehind(), 180);
    EXPECT_NEAR(Yaw(r.camera->transform()), 180.0f, 1e-3f);

    // The rope starts while the view is turned back. Letting go of the button must then have no
    // effect until the rope stops.
    r.ps->ActivateJumpRope();
    f.input().ReleaseButton("Look Behind");
    f.Step(5);
    EXPECT_EQ(r.cs->lookBehind(), 180) << "kept while the jump rope runs";
    r.ps->DeactivateJumpRope();
    f.Step(1);
    EXPECT_EQ(r.cs->lookBehind(), 0);

    // The reverse case: a button pressed after the rope has started is not read either, so the
    // view stays forward.
    r.ps->ActivateJumpRope();
    f.input().HoldButton("Look Behind");
    f.Step(5);
    EXPECT_EQ(r.cs->lookBehind(), 0);
    EXPECT_NEAR(DeltaAngle(0, Yaw(r.camera->transform())), 0.0f, 1e-3f);
}

// One jump over the rope with Space, with the view's bob on or (on the Comfort page) off: the jump
// itself rises and falls the same, so the rope is cleared as before, and the view rides on it only
// when the bob is on.
TEST(CameraLook, JumpRopeBobsWithSpaceAndLandsUnlessSwitchedOff) {
    for (const bool bob : {true, false}) {
        SCOPED_TRACE(bob ? "bob on" : "bob off");
        vtest::Fixture f;
        PlayerRig r(f, true);
        // Nothing is stored for the first run, which shows that the bob is on by default.
        if (!bob) Prefs::SetInt(PrefKeys::JumpRopeBob, 0);
        r.cs->initVelocity = 6;
        r.cs->gravity = 20;
        f.Step(1);
        r.ps->ActivateJumpRope();
        f.Step(3);
        EXPECT_FLOAT_EQ(r.cs->jumpHeight, 0.0f);
        // Held for a single frame, so one jump starts and no second one follows the landing.
        f.input().Hold("space");
        f.Step(1);
        f.input().Release("space");
        float peak = 0;
        for (int i = 0; i < 30; ++i) {
            f.Step(1);
            peak = std::max(peak, r.cs->jumpHeight);
            // 5 is the player's height of 4 plus the camera's offset of 1. jumpHeight changes in
            // both runs; the bob setting decides whether it is added to the view.
            EXPECT_NEAR(r.camera->transform().position().y, 5.0f + (bob ? r.cs->jumpHeight : 0.0f), 1e-4f)
                << "frame " << i;
        }
        EXPECT_NEAR(peak, 0.9f, 0.1f); // v^2 / 2g
        // The flight lasts 2 * 6 / 20 = 0.6 seconds. After it, both the height and its vector must
        // be exactly zero, or the view would stay slightly raised.
        f.Step(30);
        EXPECT_FLOAT_EQ(r.cs->jumpHeight, 0.0f);
        EXPECT_EQ(r.cs->jumpHeightV3, Vector3(0));
    }
}

TEST(CameraLook, AfterACatchFacesTheTeacherAndIgnoresInput) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    GameObject* morvo = f.Create("Morvo");
    morvo->transform().SetPosition({10, 4, 20});
    morvo->transform().SetEulerAngles({0, 180, 0}); // facing -Z
    r.cs->morvo = &morvo->transform();
    f.Step(1);
    r.ps->gameOver = true;
    f.input().SetAxis("Mouse X", 5);
    f.Step(2);
    // Morvo stands at (10, 4, 20) facing -Z, so 2 units in front and 5 up is (10, 9, 18). From
    // there the camera looks along +Z, back towards Morvo.
    EXPECT_NEAR(glm::length(r.camera->transform().position() - Vector3(10, 9, 18)), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(r.camera->transform().forward(), Vector3(0, 0, 1)), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Yaw(r.player->transform()), 0.0f);
    r.player->transform().SetPosition({-30, 4, 0});
    f.Step(1);
    EXPECT_NEAR(r.camera->transform().position().x, 10.0f, 1e-4f) << "no longer follows the player";
}

TEST(CameraSettings, SharedFieldOfViewWinsEveryFrameOverOtherChanges) {
    vtest::Fixture f;
    PlayerRig r(f, true);
    FreeCameraConfig* cfg = AddConfig(f, r.cs, false);
    cfg->fov = 75;
    f.Step(1);
    Camera* cam = r.camera->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 75.0f);
    cam->fieldOfView = 95; // a zoom from elsewhere
    f.Step(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 75.0f);
    // Writes the shared value and the camera's at once, without waiting for a step.
    r.cs->SetFOV(40);
    EXPECT_FLOAT_EQ(cfg->fov, 40.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    // The config keeps the 0 as given; the lower limit of 1 is applied on the way to the camera.
    r.cs->SetFOV(0);
    EXPECT_FLOAT_EQ(cfg->fov, 0.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 1.0f) << "the camera never gets a zero field of view";
}

TEST(CameraSettings, ConfigReplacesANonPositiveFieldOfViewWhenEnabled) {
    vtest::Fixture f;
    GameObject* go = f.Create("CameraConfig");
    // The object is inactive while the component is added, so that -4 is in place before the
    // enabling that checks it.
    go->SetActive(false);
    auto* cfg = go->AddComponent<FreeCameraConfig>();
    cfg->fov = -4;
    go->SetActive(true);
    EXPECT_FLOAT_EQ(cfg->fov, 60.0f);
    cfg->fov = 30;
    // Enabled a second time, the config must leave a usable value alone and not fall back to 60.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(cfg->fov, 30.0f);
}

TEST(CameraSettings, SharedSensitivityReachesThePlayerWhateverTheStartOrder) {
    for (bool cameraFirst : {false, true}) {
        vtest::Fixture f;
        // A stored sensitivity that differs from the shared one, so the test can tell which of the
        // two the player ends up with.
        Prefs::SetFloat("MouseSensitivity", 200);
        f.engine().BeginBuild();
        FreeCameraConfig* cfg = f.Create("CameraConfig")->AddComponent<FreeCameraConfig>();
        cfg->sensitivity = 3;
        CameraScript* cs = nullptr;
        GameObject* cam = nullptr;
        // Called before or after the player is made, which swaps the creation order of the two
        // scripts. It leaves player and ps unset, since they do not exist yet when the camera
        // comes first; they are filled in once both are there.
        auto makeCamera = [&] {
            cam = f.Create("Main Camera");
            cam->AddComponent<Camera>();
            cs = cam->AddComponent<CameraScript>();
            cs->cameraConfig = cfg;
        };
        if (cameraFirst) makeCamera();
        GameObject* player = f.Create("Player");
        auto* ps = player->AddComponent<PlayerScript>();
        if (!cameraFirst) makeCamera();
        cs->player = player;
        cs->ps = ps;
        f.engine().EndBuild();
        f.input().SetAxis("Mouse X", 1);
        f.Step(1);
        EXPECT_FLOAT_EQ(ps->mouseSensitivity, 3.0f) << cameraFirst;
        EXPECT_NEAR(player->transform().eulerAngles().y, 3.0f, 1e-3f) << cameraFirst;
        cs->SetSensitivity(4);
        EXPECT_FLOAT_EQ(ps->mouseSensitivity, 4.0f);
        EXPECT_FLOAT_EQ(cfg->sensitivity, 4.0f);
    }
}

TEST(CameraFollowers, SimpleFollowerAndBillboard) {
    vtest::Fixture f;
    GameObject* body = f.Create("Body");
    body->transform().SetPosition({1, 2, 3});
    GameObject* cam = f.Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({1, 4, 3});
    cam->AddComponent<Camera>();
    // The camera starts 2 above the body and must keep that distance: with the body at (5, 2, 0)
    // it belongs at (5, 4, 0).
    cam->AddComponent<CameraScript_Simple>()->player = body;
    GameObject* picture = f.Create("Picture");
    picture->transform().SetPosition({0, 2, 10});
    picture->AddComponent<Billboard>();
    f.Step(1);
    body->transform().SetPosition({5, 2, 0});
    body->transform().SetEulerAngles({10, 30, 0});
    f.Step(1);
    EXPECT_NEAR(glm::length(cam->transform().position() - Vector3(5, 4, 0)), 0, 1e-4f);
    EXPECT_NEAR(Angle(cam->transform().forward(), body->transform().forward()), 0, 0.05f);
    // The camera is now pitched by 10 and turned by 30. The picture takes on the turn alone and
    // stays upright.
    const Vector3 e = picture->transform().eulerAngles();
    EXPECT_NEAR(e.y, 30.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(0, e.x), 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(0, e.z), 0.0f, 0.01f);
}

} // namespace
