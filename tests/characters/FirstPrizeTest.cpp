// First Prize on a baked floor: drives only while his next corner lies within 5 degrees of his
// facing, spins 15 s after the scissors, breaks a near window at a hard stop (telling an active
// teacher), re-picks a hallway target only once he stands near his destination, and chases and
// loses the player by his floor-level ray.
#include "FirstPrizeRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using chartest::FirstPrizeRig;
using chartest::SignedYaw;

namespace {

/// A point `distance` units from the origin on the bearing `degrees` (0 along +z, 90 along +x).
Vector3 OnBearing(float degrees, float distance) {
    return {distance * std::sin(degrees * kDeg2Rad), 0, distance * std::cos(degrees * kDeg2Rad)};
}

/// A picker of 29 spots on the floor (x from −56 by 4, z = 60), its marker on the robot's fields.
AILocationSelectorScript* GivePicker(FirstPrizeRig& r) {
    GameObject* marker = r.f.Create("WanderTarget");
    auto* picker = marker->AddComponent<AILocationSelectorScript>();
    picker->newLocation.clear();
    for (int i = 0; i < AILocationSelectorScript::kLocations; ++i) {
        GameObject* spot = r.f.Create("Spot" + std::to_string(i));
        spot->transform().SetPosition({-56.0f + 4.0f * static_cast<float>(i), 0, 60});
        picker->newLocation.push_back(&spot->transform());
    }
    r.robot->wanderer = picker;
    r.robot->wanderTarget = &marker->transform();
    return picker;
}

struct AngleCase {
    float degrees;
    bool drives;
};

TEST(FirstPrize, DrivesOnlyWhenTheCornerIsWithinFiveDegreesOfHisFacing) {
    // 5 degrees as a float bearing comes out a hair either side of 5: 5.01 stands for it.
    const AngleCase cases[] = {{0, true},       {4.9f, true}, {-4.9f, true}, {4.99f, true}, {5.01f, false},
                               {-5.01f, false}, {30, false},  {-120, false}, {180, false}};
    for (const AngleCase& c : cases) {
        FirstPrizeRig r;
        r.Begin();
        const Vector3 start = r.at(); // on the mesh surface
        ASSERT_TRUE(r.agent->SetDestination(OnBearing(c.degrees, 20)));
        r.f.Step();
        EXPECT_NEAR(r.robot->angleDiff, c.degrees, 0.05f) << c.degrees;
        if (c.drives) {
            EXPECT_FLOAT_EQ(r.agent->speed, r.robot->normSpeed) << c.degrees;
            EXPECT_NEAR(r.yaw(), c.degrees, 0.05f) << c.degrees << ": looks straight at the corner";
            EXPECT_NEAR(r.speed(), 12.0f, 0.1f) << c.degrees;
        } else {
            EXPECT_FLOAT_EQ(r.agent->speed, 0.0f) << c.degrees;
            // One frame of turning at 90 degrees a second, towards the corner.
            EXPECT_NEAR(r.yaw(), c.degrees >= 0 ? 1.5f : -1.5f, 0.01f) << c.degrees;
            EXPECT_EQ(r.at(), start) << c.degrees << ": turns on the spot";
        }
    }
}

TEST(FirstPrize, StopsAtABendAndTurnsBeforeDrivingOn) {
    FirstPrizeRig r;
    // A wall across his way: the path bends at its end.
    chartest::Box(r.f, "Wall", {-10, 5, 20}, {40, 10, 2});
    ASSERT_TRUE(r.f.engine().GetSystem<NavMeshSystem>()->Build(r.f.engine().activeScene()));
    r.Begin();
    const Vector3 goal{0, 0, 40};
    ASSERT_TRUE(r.agent->SetDestination(goal));
    int movingFrames = 0, turningFrames = 0;
    for (int i = 0; i < 60 * 20 && Distance(r.at(), goal) > 1.0f; ++i) {
        const Vector3 before = r.at();
        const float facing = r.robotGo->transform().eulerAngles().y;
        r.f.Step();
        const Vector3 moved = r.at() - before;
        if (glm::length(Vector3(moved.x, 0, moved.z)) < 1e-4f) {
            ++turningFrames;
            continue;
        }
        ++movingFrames;
        // He faced where he went: never driving sideways (the bend is walked to first, so a frame
        // that passes a corner may bend by a little).
        const float went = std::atan2(moved.x, moved.z) * kRad2Deg;
        EXPECT_LT(std::fabs(DeltaAngle(facing, went)), 40.0f) << "frame " << i;
    }
    EXPECT_LT(Distance(r.at(), goal), 1.5f) << "got round the wall";
    EXPECT_GT(movingFrames, 60);
    EXPECT_GT(turningFrames, 20) << "stopped to turn at the bends";
}

TEST(FirstPrize, SpinsFifteenSecondsWithoutDrivingEvenOnAStraightPath) {
    FirstPrizeRig r;
    r.Begin();
    const Vector3 start = r.at();
    ASSERT_TRUE(r.agent->SetDestination({0, 0, 80}));
    r.robot->GoCrazy();
    EXPECT_FLOAT_EQ(r.robot->crazyTime, 15.0f);
    r.f.Step(30);
    EXPECT_NEAR(r.yaw(), 90.0f, 0.5f) << "180 degrees a second";
    for (int i = 30; i < 60 * 15 - 2; ++i) {
        r.f.Step();
        ASSERT_EQ(r.at(), start) << "frame " << i;
        ASSERT_FLOAT_EQ(r.agent->speed, 0.0f);
    }
    // Then he turns back to his path and drives on.
    r.f.Step(60 * 4);
    EXPECT_LE(r.robot->crazyTime, 0.0f);
    EXPECT_GT(r.at().z, 5.0f);
}

enum class Teacher { Active, ObjectOff, BehaviourOff };

struct CrashCase {
    const char* what;
    float speed;
    Vector3 window; ///< from where he stands when he stops
    bool stop;
    bool brokenBefore;
    Teacher teacher;
    bool breaks;
    bool heard;
};

TEST(FirstPrize, AHardStopBreaksAWindowWithinFiveAndTheTeacherHearsIt) {
    const CrashCase cases[] = {
        {"stop from 25 beside a window", 25, {3, 0, 0}, true, false, Teacher::Active, true, true},
        {"stop from 25, window 4.9 ahead", 25, {0, 0, 4.9f}, true, false, Teacher::Active, true, true},
        {"stop from 25, window 5.1 away", 25, {5.1f, 0, 0}, true, false, Teacher::Active, false, false},
        {"stop from 16", 16, {3, 0, 0}, true, false, Teacher::Active, true, true},
        {"stop from 14: not hard enough", 14, {3, 0, 0}, true, false, Teacher::Active, false, false},
        {"driving past at 25", 25, {3, 0, 0}, false, false, Teacher::Active, false, false},
        {"teacher's object inactive", 25, {3, 0, 0}, true, false, Teacher::ObjectOff, true, false},
        {"teacher's behaviour disabled", 25, {3, 0, 0}, true, false, Teacher::BehaviourOff, true, false},
        {"already broken", 25, {3, 0, 0}, true, true, Teacher::Active, false, false},
    };
    for (const CrashCase& c : cases) {
        FirstPrizeRig r;
        r.robot->normSpeed = c.speed;
        if (c.teacher == Teacher::ObjectOff) r.teacherGo->SetActive(false);
        if (c.teacher == Teacher::BehaviourOff) r.teacher->SetEnabled(false);
        r.Begin();
        ASSERT_TRUE(r.agent->SetDestination({0, 0, 90}));
        ASSERT_TRUE(r.f.StepUntil([&] { return r.at().z >= 20; }, 600)) << c.what;
        ASSERT_NEAR(r.speed(), c.speed, 0.1f) << c.what;
        const Vector3 stopAt = r.at();
        chartest::PaneWindow* w = r.Window(c.stop ? stopAt + c.window : Vector3(3, 0, 30));
        w->broken = c.brokenBefore;
        // A destination behind him: he stops dead to turn round.
        if (c.stop) {
            ASSERT_TRUE(r.agent->SetDestination({0, 0, -90})) << c.what;
        }
        r.f.Step(c.stop ? 3 : 30);
        EXPECT_EQ(w->breaks, c.breaks ? 1 : 0) << c.what;
        ASSERT_EQ(r.teacher->heard.size(), c.heard ? 1u : 0u) << c.what;
        if (c.heard) {
            EXPECT_EQ(r.teacher->heard[0].where, w->transform().position()) << c.what;
            EXPECT_FLOAT_EQ(r.teacher->heard[0].priority, 7.0f) << c.what;
        }
    }
}

TEST(FirstPrize, TheMotorHumRisesWithHisSpeedAndTheTimeScale) {
    FirstPrizeRig r;
    r.Begin();
    EXPECT_FLOAT_EQ(r.motor->pitch, 1.0f) << "standing";
    ASSERT_TRUE(r.agent->SetDestination({0, 0, 90}));
    r.f.Step(10);
    EXPECT_NEAR(r.motor->pitch, 13.0f, 0.1f);
    Time::timeScale = 0.5f;
    r.f.Step();
    EXPECT_NEAR(r.motor->pitch, 6.5f, 0.1f);
    Time::timeScale = 1;
}

struct ArrivalCase {
    const char* what;
    float distance;
    float coolDown;
    bool picks;
};

TEST(FirstPrize, StandingOutOfSightHeRePicksOnlyWithinFiveOfHisDestination) {
    const ArrivalCase cases[] = {
        {"4.9 away", 4.9f, 0, true},
        {"5.1 away", 5.1f, 0, false},
        {"4.9 away but cooling down", 4.9f, 0.5f, false},
    };
    for (const ArrivalCase& c : cases) {
        FirstPrizeRig r;
        GivePicker(r);
        r.Begin();
        const Vector3 goal = r.agent->destination();
        // Held where he stands, as a stuck robot is.
        r.agent->SetIsStopped(true);
        r.robotGo->transform().SetPosition(goal - Vector3(c.distance, 0, 0));
        r.robot->coolDown = c.coolDown;
        r.robot->hugAnnounced = true; // a pick clears it
        r.f.Step();
        EXPECT_EQ(!r.robot->hugAnnounced, c.picks) << c.what;
        if (c.picks) {
            EXPECT_NEAR(r.robot->coolDown, 1.0f, 0.05f) << c.what;
        }
    }
}

TEST(FirstPrize, DrivingIntoHisDestinationHePicksTheNextOnlyOnceNearlyStopped) {
    FirstPrizeRig r;
    auto* picker = GivePicker(r);
    r.Begin();
    r.robot->coolDown = 0;
    r.robot->hugAnnounced = true;
    ASSERT_TRUE(r.agent->SetDestination({0, 0, 4.9f}));
    r.f.Step(2);
    EXPECT_GT(r.speed(), 1.0f);
    EXPECT_TRUE(r.robot->hugAnnounced) << "still driving: no pick";
    ASSERT_TRUE(r.f.StepUntil([&] { return !r.robot->hugAnnounced; }, 120));
    EXPECT_LT(Distance(r.at(), Vector3(0, 0, 4.9f)), 0.5f);
    EXPECT_EQ(r.agent->destination(), picker->transform().position());

    // Every pick is one of the 16 hallway spots.
    for (int i = 0; i < 200; ++i) {
        r.agent->SetIsStopped(true);
        r.robotGo->transform().SetPosition(r.agent->destination());
        r.robot->coolDown = 0;
        r.f.Step();
        ASSERT_GE(picker->id, 0);
        ASSERT_LE(picker->id, 15);
    }
}

struct SightRig : FirstPrizeRig {
    GameObject* playerGo = nullptr;
    GameObject* wall = nullptr;
    SightRig() {
        playerGo = f.Create("Player");
        playerGo->tag = Tags::Player;
        playerGo->transform().SetPosition({0, 4, 40});
        auto* body = playerGo->AddComponent<BoxCollider>();
        body->size = {3, 6, 3};
        wall = chartest::Box(f, "Wall", {0, 5, 20}, {20, 10, 1});
        wall->SetActive(false);
        robot->player = &playerGo->transform();
    }
};

TEST(FirstPrize, ChasesThePlayerHeSeesAtRunSpeedAndWandersOffOnceHeLosesHim) {
    SightRig r;
    auto* picker = GivePicker(r);
    r.Begin();
    r.f.Step();
    EXPECT_TRUE(r.robot->playerSeen);
    EXPECT_TRUE(r.voice->isPlaying()) << "a found line";
    EXPECT_FLOAT_EQ(r.robot->currentSpeed, 25.0f);
    EXPECT_EQ(r.agent->destination(), r.playerGo->transform().position());
    r.f.Step(20);
    EXPECT_NEAR(r.speed(), 25.0f, 0.1f);

    // Out of sight he slows to his wandering speed at once, but says his lost line and wanders only
    // once the half second after the last sighting is over.
    r.voice->Stop();
    r.wall->SetActive(true);
    Physics::SyncTransforms();
    r.f.Step(2);
    EXPECT_FLOAT_EQ(r.robot->currentSpeed, 12.0f);
    EXPECT_TRUE(r.robot->playerSeen);
    EXPECT_EQ(r.agent->destination(), r.playerGo->transform().position());
    r.f.Step(30);
    EXPECT_FALSE(r.robot->playerSeen);
    EXPECT_TRUE(r.voice->isPlaying()) << "a lost line";
    EXPECT_EQ(r.agent->destination(), picker->transform().position());
}

TEST(FirstPrize, ThePlayerInHisVolumeGetsOneHugLineAndNoBrakingUntilASecondAfterHeLeaves) {
    SightRig r;
    GivePicker(r);
    r.playerGo->transform().SetPosition({0, 4, -60});
    r.Begin();
    r.f.Step(2);
    ASSERT_TRUE(r.robot->playerSeen);
    r.voice->Stop(); // his found line
    EXPECT_FALSE(r.robot->hugAnnounced);
    r.playerGo->transform().SetPosition({0, 4, 1});
    r.f.Step();
    EXPECT_TRUE(r.robot->hugAnnounced);
    EXPECT_TRUE(r.voice->isPlaying()) << "a hug line";
    // However long the contact, he does not brake on the player.
    for (int i = 0; i < 180; ++i) {
        r.playerGo->transform().SetPosition(r.at() + Vector3(0, 4, 1));
        r.f.Step();
        ASSERT_FALSE(r.agent->autoBraking) << "frame " << i;
    }
    r.voice->Stop();
    r.playerGo->transform().SetPosition({0, 4, -60});
    r.f.Step(50);
    EXPECT_FALSE(r.agent->autoBraking) << "a second's grace after he left";
    r.f.Step(20);
    EXPECT_TRUE(r.agent->autoBraking);
    // Back again before a new wander pick: no second line.
    r.playerGo->transform().SetPosition(r.at() + Vector3(0, 4, 1));
    r.f.Step();
    EXPECT_TRUE(r.robot->hugAnnounced);
    EXPECT_FALSE(r.voice->isPlaying());
    EXPECT_FALSE(r.agent->autoBraking);
}

TEST(FirstPrize, TheScissorsCallSetsFifteenSecondsEvenWhileSpinning) {
    FirstPrizeRig r;
    r.Begin();
    FirstPrizeLink* link = r.robotGo->GetComponent<FirstPrizeLink>();
    ASSERT_EQ(link, r.robot);
    link->GoCrazy();
    r.f.Step(60 * 5);
    EXPECT_NEAR(r.robot->crazyTime, 10.0f, 0.05f);
    link->GoCrazy();
    EXPECT_FLOAT_EQ(r.robot->crazyTime, 15.0f);
}

} // namespace
