/*
 * Drives a player built by PlayerRig through scripted input and fixed frames, then checks the
 * script's public fields and the position it ends at. Stamina, guilt, speed, start-up values,
 * forced motion, catches, the jump rope and boots are covered. Tests either set state such as
 * sweeping or guilt by hand, or move a trigger box into the player so that the contact sets it.
 * Fields that the script fills at its start must be overwritten after a first step.
 */
#include "PlayerRig.h"

#include "engine/app/Prefs.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "src/player/PlaytimeLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace engine;
using ptest::PlayerRig;

namespace {

// The length of one frame at 60 per second, which turns frame counts into seconds in the
// expectations below: 30 frames are half a second.
constexpr float kDt = 1.0f / 60.0f;

// Horizontal speed over `frames` frames, in units per second.
float MeasureSpeed(vtest::Fixture& f, PlayerRig& r, int frames, Vector3* direction = nullptr) {
    const Vector3 a = r.pos();
    f.Step(frames);
    const Vector3 d = r.pos() - a;
    if (direction) *direction = SafeNormalize(d);
    // Height is left out of the speed but stays in the direction. A move of 10 units over 60
    // frames gives 10 / (60 / 60) = 10, and the result is an average, so a change of speed midway
    // blurs it.
    return glm::length(Vector3(d.x, 0, d.z)) / (frames * kDt);
}

TEST(PlayerStamina, RunningDryLandsAtMinusFiveAndStandingRecovers) {
    vtest::Fixture f;
    PlayerRig r(f);
    // Lowered before the first step so that the script starts with little stamina and runs dry
    // within the 200 frames allowed.
    r.ps->maxStamina = 10;
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    ASSERT_TRUE(f.StepUntil([&] { return r.ps->stamina < 0; }, 200));
    // A gradual drain would stop just under zero on the first negative frame. An exact -5 shows
    // that running dry sets the value as a penalty.
    EXPECT_FLOAT_EQ(r.ps->stamina, -5.0f);
    EXPECT_GT(r.pos().z, 10.0f);

    // Exhausted: walking only, and moving keeps stamina where it is.
    EXPECT_NEAR(MeasureSpeed(f, r, 30), 10.0f, 0.05f);
    EXPECT_FLOAT_EQ(r.ps->stamina, -5.0f);

    // Standing (even with Run held) regains staminaRate per second.
    f.input().SetAxis("Forward", 0);
    f.Step(2); // the controller's velocity falls to 0 after one still frame
    const float before = r.ps->stamina;
    f.Step(60);
    // Sixty frames are one second, so about -5 climbs to about 5, which is why the last check can
    // ask for a value above zero.
    EXPECT_NEAR(r.ps->stamina - before, 10.0f, 0.01f);
    EXPECT_GT(r.ps->stamina, 0.0f);
}

TEST(PlayerStamina, RunningIntoAWallNeitherDrainsNorSetsGuilt) {
    vtest::Fixture f;
    PlayerRig r(f);
    GameObject* wall = f.Create("Wall");
    // The box is 1 deep, so its near face is at 1.1 - 0.5 = 0.6 and stops the player close to its
    // starting point.
    wall->transform().SetPosition({0, 4, 1.1f});
    wall->AddComponent<BoxCollider>()->size = {10, 10, 1};
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    f.Step(10); // up against the wall
    EXPECT_LT(r.pos().z, 0.11f);
    // The frames before contact can count as running, so guilt is cleared and stamina is set well
    // under the maximum. What changes from here on comes from pressing against the wall.
    r.ps->guilt = 0;
    r.ps->guiltType = "";
    r.ps->stamina = 50;
    f.Step(60);
    EXPECT_GT(r.ps->stamina, 50.0f) << "pressing into a wall regains like standing";
    EXPECT_FLOAT_EQ(r.ps->guilt, 0.0f);
    EXPECT_EQ(r.ps->guiltType, "");
}

TEST(PlayerStamina, OvershootIsAllowedAndTheBarFollows) {
    vtest::Fixture f;
    PlayerRig r(f);
    // The first step lets the script fill stamina to its maximum; without it that fill would
    // overwrite the value set next.
    f.Step(1);
    // One frame adds 10 / 60, about 0.167, which takes 99.95 to about 100.117. The excess over 100
    // is kept, and the next frame adds nothing.
    r.ps->stamina = 99.95f;
    f.Step(1);
    EXPECT_NEAR(r.ps->stamina, 99.95f + 10 * kDt, 1e-4f);
    f.Step(1);
    EXPECT_NEAR(r.ps->stamina, 99.95f + 10 * kDt, 1e-4f) << "no growth once at or above the maximum";
}

// One row: the guilt and type before the call, the arguments of ResetGuilt, and the guilt and type
// expected after it.
struct GuiltCase {
    float guilt;
    const char* type;
    const char* newType;
    float amount;
    float expectGuilt;
    const char* expectType;
};

TEST(PlayerGuilt, ResetGuiltRaisesOnlyToAtLeastTheCurrentValue) {
    const GuiltCase cases[] = {
        {0, "", "drink", 1, 1, "drink"},
        {1, "drink", "faculty", 1, 1, "faculty"}, // equal replaces
        {2, "escape", "drink", 1, 2, "escape"},   // smaller leaves it
        {0.05f, "running", "faculty", 0.1f, 0.1f, "faculty"},
        {-0.01f, "running", "escape", 0, 0, "escape"},
    };
    vtest::Fixture f;
    PlayerRig r(f);
    // No frame is stepped here, so guilt cannot run down between setting it and checking it, and
    // one rig can serve all rows.
    for (const GuiltCase& c : cases) {
        r.ps->guilt = c.guilt;
        r.ps->guiltType = c.type;
        r.ps->ResetGuilt(c.newType, c.amount);
        EXPECT_FLOAT_EQ(r.ps->guilt, c.expectGuilt) << c.type << " -> " << c.newType;
        EXPECT_EQ(r.ps->guiltType, c.expectType) << c.type << " -> " << c.newType;
    }
}

TEST(PlayerGuilt, RunningSetsATenthButNeverReplacesLongerGuilt) {
    vtest::Fixture f;
    PlayerRig r(f);
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    f.Step(3);
    EXPECT_EQ(r.ps->guiltType, "running");
    EXPECT_GT(r.ps->guilt, 0.0f);
    EXPECT_LE(r.ps->guilt, 0.1f);

    r.ps->ResetGuilt("drink", 1); // a soda
    f.Step(30);
    EXPECT_EQ(r.ps->guiltType, "drink");
    // Running offers 0.1 on its frames, but after 30 frames the drink's guilt is still 1 - 0.5 =
    // 0.5, so the smaller amount does not replace it and the countdown goes on undisturbed.
    EXPECT_NEAR(r.ps->guilt, 1.0f - 30 * kDt, 1e-3f);

    // Walking does not count as running.
    f.input().ReleaseButton("Run");
    r.ps->guilt = 0;
    r.ps->guiltType = "";
    f.Step(10);
    EXPECT_EQ(r.ps->guiltType, "");
}

TEST(PlayerGuilt, BeingSweptWhileRunningIsNoRuleBreak) {
    vtest::Fixture f;
    PlayerRig r(f);
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    f.Step(1);
    r.ps->sweeping = true;
    // Ten seconds outlast the 20 frames, so sweeping cannot lapse during the run. Those frames
    // last a third of a second, longer than the tenth that running would set, so guilt from the
    // first frame would be gone too.
    r.ps->sweepingFailsave = 10;
    f.Step(20);
    EXPECT_FLOAT_EQ(r.ps->guilt, 0.0f);
}

struct SpeedCase {
    float forward, strafe;
    bool run, analog;
    float speed;
    Vector3 dir;
};

TEST(PlayerMovementSpeeds, WalkRunAndAnalogWithScriptedInput) {
    // Without analog input half a press still walks at 10, while with it 0.5 gives 5. Running
    // takes no notice of the amount: 0.5 gives 20. A full diagonal is held to 10 in total, which
    // leaves 0.7071 of the direction on each axis.
    const SpeedCase cases[] = {
        {1, 0, false, false, 10, {0, 0, 1}},
        {1, 0, true, false, 20, {0, 0, 1}},
        {0, 1, false, false, 10, {1, 0, 0}},
        {0, -1, false, false, 10, {-1, 0, 0}},
        {0.5f, 0, false, false, 10, {0, 0, 1}},
        {0.5f, 0, false, true, 5, {0, 0, 1}},
        {1, 1, false, true, 10, {0.7071f, 0, 0.7071f}},
        {0.5f, 0, true, true, 20, {0, 0, 1}},
        {-1, 0, false, false, 10, {0, 0, -1}},
    };
    for (const SpeedCase& c : cases) {
        vtest::Fixture f;
        // Written before the player is built, so the setting is in place whenever the script reads
        // it.
        Prefs::SetInt("AnalogMove", c.analog ? 1 : 0);
        PlayerRig r(f);
        if (c.run) f.input().HoldButton("Run");
        f.input().SetAxis("Forward", c.forward);
        f.input().SetAxis("Strafe", c.strafe);
        // The start-up frame is kept out of the measured average.
        f.Step(1);
        Vector3 dir;
        const float speed = MeasureSpeed(f, r, 60, &dir);
        EXPECT_NEAR(speed, c.speed, 0.05f) << c.forward << "," << c.strafe << " run " << c.run;
        EXPECT_NEAR(glm::dot(dir, c.dir), 1.0f, 1e-3f) << c.forward << "," << c.strafe;
        EXPECT_EQ(r.ps->sensitivityActive(), c.analog);
    }
}

TEST(PlayerMovementSpeeds, MovesAlongTheObjectsFacing) {
    vtest::Fixture f;
    PlayerRig r(f);
    r.player->transform().SetEulerAngles({0, 90, 0});
    f.input().SetAxis("Forward", 1);
    f.Step(1);
    Vector3 dir;
    MeasureSpeed(f, r, 30, &dir);
    EXPECT_NEAR(dir.x, 1.0f, 1e-3f) << "a yaw of 90 faces +X";
}

TEST(PlayerStart, MouseSensitivityFallsBackToTwoWhenStoredValueIsNotPositive) {
    // An empty optional leaves the key unwritten. Zero and negative values fall back to 2, while
    // 250 comes through without being cut to an upper limit.
    const std::optional<float> stored[] = {std::nullopt, 0.0f, -3.0f, 1.5f, 250.0f};
    const float expected[] = {2, 2, 2, 1.5f, 250};
    for (size_t i = 0; i < std::size(stored); ++i) {
        vtest::Fixture f;
        if (stored[i]) Prefs::SetFloat("MouseSensitivity", *stored[i]);
        PlayerRig r(f);
        f.Step(1);
        EXPECT_FLOAT_EQ(r.ps->mouseSensitivity, expected[i]) << i;
        EXPECT_EQ(r.ps->principalBugFixer, 1);
        EXPECT_FLOAT_EQ(r.ps->stamina, r.ps->maxStamina);
    }
}

TEST(PlayerStart, HeightIsTakenOnceAndHeld) {
    vtest::Fixture f;
    PlayerRig r(f, false, {3, 7, -2});
    f.Step(1);
    EXPECT_FLOAT_EQ(r.ps->height, 7.0f);
    // Lifted 5 units by hand. The script must bring the player back to the 7 it took at its start
    // instead of adopting 12.
    r.player->transform().SetPosition({3, 12, -2});
    f.input().SetAxis("Forward", 1);
    f.Step(10);
    EXPECT_FLOAT_EQ(r.pos().y, 7.0f);
}

TEST(PlayerForcedMotion, JumpRopeHoldsThePlayerEvenWithBoots) {
    vtest::Fixture f;
    PlayerRig r(f);
    GameObject* screen = f.Create("JumpRopeScreen");
    screen->SetActive(false);
    r.ps->jumpRopeScreen = screen;
    f.Step(1);
    r.ps->ActivateJumpRope();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_EQ(r.ps->frozenPosition, r.pos());
    // Boots free the player from sweeping and hugs, but the jump rope holds regardless, even with
    // running input pressed.
    r.ps->ActivateBoots();
    f.input().HoldButton("Run");
    f.input().SetAxis("Forward", 1);
    const Vector3 start = r.pos();
    f.Step(30);
    EXPECT_EQ(r.pos(), start);
    EXPECT_TRUE(r.ps->jumpRope);

    // Pushed less than a unit: still on. A unit or more: over.
    r.player->transform().SetPosition(start + Vector3(0.9f, 0, 0));
    f.Step(1);
    EXPECT_TRUE(r.ps->jumpRope);
    // Placed from start and not from the earlier push, so the distance is exactly 1 and the check
    // covers the limit itself: 0.9 keeps the rope going, 1.0 ends it.
    r.player->transform().SetPosition(start + Vector3(1.0f, 0, 0));
    f.Step(1);
    EXPECT_FALSE(r.ps->jumpRope);
    EXPECT_FALSE(screen->activeSelf());
}

TEST(PlayerForcedMotion, SweptPlayerWalksAtThirtyPercentUntilTheContactLapses) {
    vtest::Fixture f;
    PlayerRig r(f);
    f.input().SetAxis("Forward", 1);
    f.Step(1);
    r.ps->sweeping = true;
    r.ps->sweepingFailsave = 1;
    // No sweeper agent given: only the player's own share of the motion is left.
    EXPECT_NEAR(MeasureSpeed(f, r, 30), 3.0f, 0.05f);
    // With the 30 frames just measured this makes 62, slightly more than the one second given to
    // sweepingFailsave.
    f.Step(32);
    EXPECT_FALSE(r.ps->sweeping) << "cleared one second after the last contact";
    EXPECT_NEAR(MeasureSpeed(f, r, 10), 10.0f, 0.05f);

    r.ps->sweeping = true;
    r.ps->sweepingFailsave = 1;
    r.ps->ActivateBoots();
    // Twenty frames are a third of a second, so the sweep is still on while this speed is
    // measured; the full 10 comes from the boots.
    EXPECT_NEAR(MeasureSpeed(f, r, 20), 10.0f, 0.05f) << "boots keep the player's own speed";
}

TEST(PlayerForcedMotion, HugDragsOntoTheHoldPointUnlessTheFixerIsZero) {
    vtest::Fixture f;
    PlayerRig r(f);
    GameObject* prize = f.Create("1st Prize");
    prize->transform().SetPosition({10, 4, 0});
    prize->transform().SetForward({0.6f, 0, 0.8f}); // rounds to (1, 1)
    r.ps->firstPrizeTransform = &prize->transform();
    f.input().SetAxis("Forward", 1);
    f.Step(1);

    r.ps->principalBugFixer = 0;
    r.ps->hugging = true;
    // One second covers the 31 frames stepped from here on, so the hug does not end by itself
    // before the last check.
    r.ps->sweepingFailsave = 1;
    const Vector3 start = r.pos();
    f.Step(20);
    EXPECT_EQ(r.pos(), start) << "a detention stops the drag and the player's own walking";

    r.ps->principalBugFixer = 1;
    f.Step(1);
    // The hold point is 3 units along the rounded facing: 10 + 3 * 1 = 13 and 0 + 3 * 1 = 3. The
    // unrounded facing would give 11.8 and 2.4. A single frame is enough to get there.
    EXPECT_NEAR(r.pos().x, 13.0f, 1e-3f);
    EXPECT_NEAR(r.pos().z, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(r.pos().y, 4.0f);

    // Boots: the hug no longer moves the player; the player walks on.
    r.ps->ActivateBoots();
    const float speed = MeasureSpeed(f, r, 10);
    EXPECT_NEAR(speed, 10.0f, 0.05f);
}

TEST(PlayerForcedMotion, SweeperContactKeepsSweepingAndLeavingEndsIt) {
    vtest::Fixture f;
    PlayerRig r(f);
    GameObject* sweeper = f.Create("Gotta Sweep");
    // The sweeper's half depth of 1 and the player volume's 0.75 overlap at a distance under 1.75.
    // From 6, at 0.2 a frame, that takes 22 frames, well inside the limit of 60.
    sweeper->transform().SetPosition({0, 4, 6});
    auto* box = sweeper->AddComponent<BoxCollider>();
    box->size = {2, 4, 2};
    box->isTrigger = true;
    f.Step(1);
    // The sweeper drives onto the player and stays on it.
    for (int i = 0; i < 60 && !r.ps->sweeping; ++i) {
        sweeper->transform().Translate({0, 0, -0.2f});
        f.Step(1);
    }
    ASSERT_TRUE(r.ps->sweeping);
    for (int i = 0; i < 30; ++i) {
        sweeper->transform().SetPosition(r.pos() + Vector3(0, 0, 0.01f * (i % 2)));
        f.Step(1);
        ASSERT_TRUE(r.ps->sweeping) << i;
        // Contact renews the timer. If it were set just once at 1, it would be down to about 0.5
        // after 30 frames.
        EXPECT_GT(r.ps->sweepingFailsave, 0.9f);
    }
    sweeper->transform().SetPosition({0, 4, 50});
    f.Step(3);
    EXPECT_FALSE(r.ps->sweeping) << "leaving the trigger ends it at once";
}

TEST(PlayerCatch, TeacherTouchEndsTheRunAndKeepsTheJumpRopeScreenOff) {
    vtest::Fixture f;
    PlayerRig r(f);
    GameObject* screen = f.Create("JumpRopeScreen");
    r.ps->jumpRopeScreen = screen;
    auto sky = Material::Colored({0, 0, 0, 1});
    r.ps->blackSky = sky;
    // The skybox is shared by the whole program. Clearing it first means the later check passes
    // only if the catch sets it, and clearing it at the end keeps the material from reaching other
    // tests.
    RenderSettings::skybox = nullptr;
    GameObject* morvo = f.Create("Morvo");
    morvo->transform().SetPosition({0, 4, 8});
    auto* box = morvo->AddComponent<BoxCollider>();
    box->size = {1, 4, 1};
    box->isTrigger = true;
    f.Step(1);
    r.ps->ActivateJumpRope();
    for (int i = 0; i < 120 && !r.ps->gameOver; ++i) {
        morvo->transform().Translate({0, 0, -0.25f});
        f.Step(1);
    }
    ASSERT_TRUE(r.ps->gameOver) << "a catch during the jump rope still ends the run";
    EXPECT_EQ(RenderSettings::skybox, sky);
    EXPECT_FALSE(screen->activeSelf());
    screen->SetActive(true); // someone shows it again
    f.Step(1);
    // One hide at the moment of the catch would not be enough; the script turns the screen off
    // again on a later frame.
    EXPECT_FALSE(screen->activeSelf());
    RenderSettings::skybox = nullptr;
}

TEST(PlayerCatch, OtherObjectsEnteringDoNotCatch) {
    vtest::Fixture f;
    PlayerRig r(f);
    // The name begins like the teacher's, so this fails if the script compares just the start of a
    // name.
    GameObject* other = f.Create("Morvo2");
    auto* box = other->AddComponent<BoxCollider>();
    box->isTrigger = true;
    other->transform().SetPosition({0, 4, 3});
    f.Step(1);
    // Thirty moves of 0.2 carry the box from z = 3 to z = -3, right through the player.
    for (int i = 0; i < 30; ++i) {
        other->transform().Translate({0, 0, -0.2f});
        f.Step(1);
    }
    EXPECT_FALSE(r.ps->gameOver);
}

namespace {
// A link whose cooldown the test sets directly. Disappoint does nothing because just the start of
// a game is checked.
struct FakePlaytime : PlaytimeLink {
    float cool = 0;
    float PlayCool() const override { return cool; }
    void Disappoint() override {}
};
} // namespace

TEST(PlayerJumpRope, TouchingPlaytimeStartsAGameOnlyOnceHerCooldownIsOver) {
    // linkInField says whether the player's playtime field is filled beforehand. The rows without
    // it show that the cooldown of the touched object is still respected: -0.5 starts a game, 15
    // does not.
    struct Case {
        const char* name;
        float cool;
        bool linkInField;
        bool starts;
    };
    const Case cases[] = {
        {"Playtime", 0.0f, true, true},    {"Playtime", -0.5f, false, true},
        {"Playtime", 0.01f, true, false},  {"Playtime", 15.0f, false, false},
        {"Playtime2", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        vtest::Fixture f;
        PlayerRig r(f);
        GameObject* screen = f.Create("JumpRopeScreen");
        screen->SetActive(false);
        r.ps->jumpRopeScreen = screen;
        GameObject* girl = f.Create(c.name);
        auto* link = girl->AddComponent<FakePlaytime>();
        link->cool = c.cool;
        if (c.linkInField) r.ps->playtime = link;
        auto* box = girl->AddComponent<BoxCollider>();
        box->isTrigger = true;
        girl->transform().SetPosition({0, 4, 3});
        f.Step(1);
        for (int i = 0; i < 30 && !r.ps->jumpRope; ++i) {
            girl->transform().Translate({0, 0, -0.2f});
            f.Step(1);
        }
        EXPECT_EQ(r.ps->jumpRope, c.starts) << c.name << " cool " << c.cool;
        EXPECT_EQ(screen->activeSelf(), c.starts) << c.name << " cool " << c.cool;
    }
}

TEST(PlayerBoots, LastFifteenSecondsAndARenewalRestartsThem) {
    vtest::Fixture f;
    PlayerRig r(f);
    f.Step(1);
    r.ps->ActivateBoots();
    EXPECT_TRUE(r.ps->bootsActive);
    f.StepSeconds(14.8);
    EXPECT_TRUE(r.ps->bootsActive);
    f.StepSeconds(0.4);
    EXPECT_FALSE(r.ps->bootsActive);

    r.ps->ActivateBoots();
    f.StepSeconds(10);
    r.ps->ActivateBoots();
    // This is 20 seconds after the first pair, past its 15, while the renewed pair lasts until 25.
    // The next 5.3 seconds reach 25.3.
    f.StepSeconds(10);
    EXPECT_TRUE(r.ps->bootsActive) << "the first timer must not cut the second pair short";
    f.StepSeconds(5.3);
    EXPECT_FALSE(r.ps->bootsActive);
}

TEST(PlayerBoots, FrozenWithTheTimeScale) {
    vtest::Fixture f;
    PlayerRig r(f);
    f.Step(1);
    r.ps->ActivateBoots();
    Time::timeScale = 0;
    f.StepSeconds(20);
    EXPECT_TRUE(r.ps->bootsActive);
    Time::timeScale = 1;
    // A full 15 seconds must still pass, since none of the 20 stepped at scale 0 counted.
    f.StepSeconds(15.2);
    EXPECT_FALSE(r.ps->bootsActive);
}

} // namespace
