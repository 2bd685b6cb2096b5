/*
 * Checks what makes the teacher change its destination: seeing the player, hearing sounds of
 * different priority, being summoned and going deaf. The tests place sounds or move the wall, step
 * frames, then compare the agent's destination with known points and read currentPriority, which a
 * later sound has to reach to be followed. Most keep the step timer out of the way, so that a new
 * destination can be put down to the sense under test. Time::timeScale is global, so a test that
 * stops it has to set it back.
 */
#include "TeacherRig.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using chartest::TeacherRig;

namespace {

// The three points differ from each other and from the player's spot at (0, 0, 10), so a
// destination tells its cause.
constexpr Vector3 kAlarm{5, 0, 5};
constexpr Vector3 kDoor{-6, 0, 2};
constexpr Vector3 kExit{8, 0, -8};

/// A teacher that does not step on its own during the test (its first step is far off).
struct QuietTeacher : TeacherRig {
    // Start takes the first countdown from baseTime, so it must be set before Begin runs that
    // Start.
    QuietTeacher() {
        morvo->baseTime = 1000;
        Begin();
    }
};

struct SightCase {
    const char* what;
    Vector3 wallPos, wallSize;
    int layer;
    bool trigger;
    bool sees;
};

// The low wall spans heights 0 to 1.5, below the ray at 2; the full wall spans -3 to 7 and blocks
// it. The later rows keep the full wall's shape, so a different result there comes from the layer
// or the trigger flag alone.
TEST(TeacherSight, TheRayFromTwoUpMeetsLayersZeroEightAndNineButNoTriggers) {
    const SightCase cases[] = {
        {"open floor", {0, -50, 0}, {1, 1, 1}, 0, false, true},
        {"a low wall under the raised ray", {0, 0.75f, 0}, {40, 1.5f, 1}, 0, false, true},
        {"a full wall", {0, 2, 0}, {40, 10, 1}, 0, false, false},
        {"a wall on layer 8", {0, 2, 0}, {40, 10, 1}, 8, false, false},
        {"a wall on layer 9", {0, 2, 0}, {40, 10, 1}, 9, false, false},
        {"a wall on layer 5", {0, 2, 0}, {40, 10, 1}, 5, false, true},
        {"a trigger volume", {0, 2, 0}, {40, 10, 1}, 0, true, true},
    };
    for (const SightCase& c : cases) {
        QuietTeacher r;
        r.wall->transform().SetPosition(c.wallPos);
        r.wall->GetComponent<BoxCollider>()->size = c.wallSize;
        r.wall->GetComponent<BoxCollider>()->isTrigger = c.trigger;
        r.wall->layer = c.layer;
        // Without a priority to reset, a blocked case would read 0 as well and look like sight.
        r.morvo->Hear(kAlarm, 8);
        r.f.Step(2);
        EXPECT_EQ(r.morvo->currentPriority == 0, c.sees) << c.what;
        EXPECT_EQ(r.destination() == r.playerPos(), c.sees) << c.what;
    }
}

TEST(TeacherSight, AnotherTaggedObjectInTheWayIsNotThePlayer) {
    QuietTeacher r;
    r.SetWall(false);
    // The box stands halfway along the line of sight on layer 0, so the ray meets it first, and
    // its tag is not the player's.
    chartest::Box(r.f, "Crafters", {0, 2, 0}, {2, 6, 2})->tag = "NPC";
    r.morvo->Hear(kAlarm, 8);
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.morvo->currentPriority, 8.0f);
    EXPECT_EQ(r.destination(), kAlarm);
}

TEST(TeacherSight, NothingHappensWhilePaused) {
    QuietTeacher r;
    r.SetWall(false);
    r.morvo->Hear(kAlarm, 8);
    Time::timeScale = 0;
    r.f.Step(5);
    EXPECT_FLOAT_EQ(r.morvo->currentPriority, 8.0f) << "no physics steps at time scale 0";
    Time::timeScale = 1;
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.morvo->currentPriority, 0.0f);
}

TEST(TeacherHearing, ALouderOrEqualSoundIsFollowedAQuieterOneIgnored) {
    QuietTeacher r;
    r.morvo->Hear(kAlarm, 8);
    EXPECT_EQ(r.destination(), kAlarm);
    r.morvo->Hear(kDoor, 1);
    EXPECT_EQ(r.destination(), kAlarm) << "a door after the alarm clock is ignored";
    r.morvo->Hear(kDoor, 7);
    EXPECT_EQ(r.destination(), kAlarm);
    // The rule is "at least as loud": against a current 8, the 1 and the 7 fail and a second 8
    // passes.
    r.morvo->Hear(kExit, 8);
    EXPECT_EQ(r.destination(), kExit) << "an equal priority replaces the sound followed";
    EXPECT_FLOAT_EQ(r.morvo->currentPriority, 8.0f);
    r.f.Step(30);
    r.morvo->Hear(kDoor, 1);
    EXPECT_EQ(r.destination(), kExit) << "time alone forgets nothing";
}

TEST(TeacherHearing, AStepHeadsBackToThePlayerButKeepsThePriority) {
    TeacherRig r;
    r.morvo->GetAngry(0.5f);
    // The first countdown is 0.5 s and its renewal is the 2.449 s wait of anger 0.5, so the 0.6 s
    // run below holds exactly one step.
    r.morvo->baseTime = 0.5f;
    r.Begin();
    r.morvo->Hear(kAlarm, 8);
    r.f.StepSeconds(0.6);
    EXPECT_EQ(r.destination(), r.playerPos()) << "the step sends it back towards the player";
    r.morvo->Hear(kDoor, 1);
    EXPECT_EQ(r.destination(), r.playerPos()) << "but a door is still quieter than the alarm";
}

TEST(TeacherHearing, SightSummonTargetPlayerOrAWanderResetThePriority) {
    const std::pair<const char*, std::function<void(TeacherRig&)>> resets[] = {
        {"sight",
         [](TeacherRig& r) {
             r.SetWall(false);
             r.f.Step(2);
             r.SetWall(true);
         }},
        {"summon",
         [](TeacherRig& r) {
             r.morvo->summon = true;
             r.f.Step();
             r.morvo->summon = false;
         }},
        {"TargetPlayer", [](TeacherRig& r) { r.morvo->TargetPlayer(); }},
        {"wander",
         [](TeacherRig& r) {
             // Even a time of 0 leaves the teacher deaf until a frame has run; without this step
             // the door sound after the reset would go unheard.
             r.morvo->ActivateAntiHearing(0);
             r.f.Step(); // hearing comes back in the next frame
         }},
    };
    for (const auto& [what, reset] : resets) {
        QuietTeacher r;
        auto* picker = chartest::Picker(r.f);
        r.morvo->wanderer = picker;
        r.morvo->wanderTarget = &picker->transform();
        r.morvo->Hear(kAlarm, 8);
        // The same door sound is ignored here and followed after the reset, so the reset alone
        // makes the difference.
        r.morvo->Hear(kDoor, 1);
        ASSERT_EQ(r.destination(), kAlarm) << what;
        reset(r);
        EXPECT_FLOAT_EQ(r.morvo->currentPriority, 0.0f) << what;
        EXPECT_FALSE(r.morvo->antiHearing) << what;
        r.morvo->Hear(kDoor, 1);
        EXPECT_EQ(r.destination(), kDoor) << what;
    }
}

TEST(TeacherHearing, SummonReAimsEveryFrame) {
    QuietTeacher r;
    // The wall still stands and the next step is about 1000 s off, so neither sight nor a step can
    // explain the new aim.
    r.morvo->summon = true;
    for (int i = 0; i < 10; ++i) {
        r.playerGo->transform().SetPosition({static_cast<float>(i), 0, 10});
        r.f.Step();
        EXPECT_EQ(r.destination(), r.playerPos());
    }
}

TEST(TeacherHearing, TheTapeMakesItDeafForThirtySecondsWhileStepsAndSightGoOn) {
    TeacherRig r;
    auto* picker = chartest::Picker(r.f);
    r.morvo->wanderer = picker;
    r.morvo->wanderTarget = &picker->transform();
    r.morvo->GetAngry(0.5f); // a step every 2.449 s
    r.Begin();
    r.morvo->Hear(kAlarm, 8);
    r.morvo->ActivateAntiHearing(30);
    EXPECT_TRUE(r.morvo->antiHearing);
    EXPECT_FLOAT_EQ(r.morvo->antiHearingTime, 30.0f);
    EXPECT_FLOAT_EQ(r.morvo->currentPriority, 0.0f);
    EXPECT_EQ(r.destination(), picker->transform().position()) << "off to a fresh wander target";
    EXPECT_EQ(picker->transform().position(),
              picker->newLocation[static_cast<size_t>(picker->id)]->position());

    int steps = 0;
    // Set only in a frame where the timer was not renewed, so a step cannot pass for sight. The
    // player is moved at frame 900, which keeps an older destination from matching his position by
    // chance.
    bool sawPlayer = false;
    float before = r.morvo->timeToMove;
    const int frames = static_cast<int>(29.5 * 60);
    for (int i = 0; i < frames; ++i) {
        // The alarm shifts a little each time, and if one were heard the destination would be
        // neither the player nor the marker.
        if (i % 30 == 0) r.morvo->Hear(kAlarm + Vector3(0, 0, static_cast<float>(i) * 0.001f), 8);
        EXPECT_TRUE(r.destination() == r.playerPos() || r.destination() == picker->transform().position())
            << "deaf at frame " << i;
        if (i == 900) {
            // Halfway: the player steps into view; the teacher re-aims before its next step.
            r.playerGo->transform().SetPosition({4, 0, 10});
            r.SetWall(false);
        }
        r.f.Step();
        // Not every frame holds a physics step: give the sight ray three frames.
        if (i >= 900 && i < 903 && r.destination() == r.playerPos() && r.morvo->timeToMove <= before)
            sawPlayer = true;
        if (i == 903) r.SetWall(true);
        // The timer otherwise counts down, so a rise within a frame means a step.
        if (r.morvo->timeToMove > before) {
            ++steps;
            EXPECT_EQ(r.destination(), r.playerPos()) << "steps still go to the player";
        }
        before = r.morvo->timeToMove;
    }
    EXPECT_TRUE(sawPlayer);
    // 29.5 s / 2.449 s is about 12; steps land on frames and may run a little late, hence the
    // bound of 11.
    EXPECT_GE(steps, 11);
    EXPECT_TRUE(r.morvo->antiHearing);
    // 29.5 s and 0.6 s make 30.1 s, just past the end of the deafness.
    r.f.StepSeconds(0.6);
    EXPECT_FALSE(r.morvo->antiHearing);
    r.morvo->Hear(kAlarm, 8);
    EXPECT_EQ(r.destination(), kAlarm) << "hearing is back after 30 s";
}

} // namespace
