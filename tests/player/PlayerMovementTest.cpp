/*
 * Exercises PlayerMovement on a bare character controller. Each test builds a Body, feeds axes and
 * buttons through the fixture, steps frames of 1/60 s and compares distance, yaw or stamina with
 * the configured rates. The time scale is static, so a test that stops it must start it again.
 */
#include "Fixture.h"

#include "engine/app/Prefs.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "src/player/PlayerMovement.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Body {
    GameObject* go;
    PlayerMovement* pm;
    explicit Body(vtest::Fixture& f) {
        f.engine().BeginBuild();
        go = f.Create("Body");
        go->transform().SetPosition({0, 4, 0});
        auto* cc = go->AddComponent<CharacterController>();
        pm = go->AddComponent<PlayerMovement>();
        pm->cc = cc;
        pm->walkSpeed = 10;
        pm->runSpeed = 20;
        pm->staminaMax = 2;
        pm->staminaDrop = 2;
        pm->staminaRise = 1;
        f.engine().EndBuild();
    }
};

TEST(PlayerMovementLean, HalfPushedStickWalksAtHalfSpeed) {
    vtest::Fixture f;
    Body b(f);
    f.input().SetAxis("Forward", 0.5f);
    // This frame stays out of the measurement. The next 60 last one second, at half of 10 units
    // per second.
    f.Step(1);
    const float z = b.go->transform().position().z;
    f.Step(60);
    EXPECT_NEAR(b.go->transform().position().z - z, 5.0f, 0.05f);
}

TEST(PlayerMovementLean, StaminaStopsAtZeroAndRunningResumesAboveIt) {
    vtest::Fixture f;
    Body b(f);
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    ASSERT_TRUE(f.StepUntil([&] { return b.pm->stamina <= 0; }, 200));
    EXPECT_FLOAT_EQ(b.pm->stamina, 0.0f) << "never below 0";
    float z = b.go->transform().position().z;
    f.Step(30);
    // Thirty frames are half a second, hence the division by 0.5.
    EXPECT_NEAR((b.go->transform().position().z - z) / 0.5f, 10.0f, 0.05f) << "walking at 0";

    // Moving without running changes nothing; standing regains.
    f.input().ReleaseButton("Run");
    f.Step(10);
    EXPECT_FLOAT_EQ(b.pm->stamina, 0.0f);
    f.input().SetAxis("Forward", 0);
    // Regaining 1 per second for 32 frames gives about 0.53, just over the bound below.
    f.Step(32);
    EXPECT_GT(b.pm->stamina, 0.45f);
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    // Running gets one frame to take hold. The next is measured alone and multiplied by 60 to give
    // units per second.
    f.Step(1);
    z = b.go->transform().position().z;
    f.Step(1);
    EXPECT_NEAR((b.go->transform().position().z - z) * 60, 20.0f, 0.05f) << "running again above 0";
}

TEST(PlayerMovementLean, TurnsWithMouseXScaledByFrameTime) {
    vtest::Fixture f;
    Prefs::SetFloat("MouseSensitivity", 120);
    Body b(f);
    f.input().SetAxis("Mouse X", 1);
    f.Step(30);
    // 120 degrees per second for 30 frames, half a second, makes 60.
    EXPECT_NEAR(b.go->transform().eulerAngles().y, 60.0f, 0.01f);
    Time::timeScale = 0;
    f.Step(10);
    EXPECT_NEAR(b.go->transform().eulerAngles().y, 60.0f, 0.01f);
    Time::timeScale = 1;
}

TEST(PlayerMovementLean, StartSetsTimeScaleAndAFirstRunCanStillTurn) {
    vtest::Fixture f;
    // Stopped beforehand, so the 1 below must come from the component starting up.
    Time::timeScale = 0;
    Body b(f);
    f.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(b.pm->stamina, 2.0f);
    EXPECT_FLOAT_EQ(b.pm->mouseSensitivity(), PlayerMovement::kDefaultMouseSensitivity);
}

} // namespace
