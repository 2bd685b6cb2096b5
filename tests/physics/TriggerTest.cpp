/*
 * Checks which trigger moments (enter, stay, exit) colliders receive as objects walk, fly, turn,
 * get disabled or are destroyed. TriggerLog components record moments as strings such as
 * "Enter:Player"; the tests take fixed steps and then read the log through Count, or through
 * Folded, which shows a run of equal entries once. Walker supplies the common setup: a character
 * outside a trigger volume, with a log on both sides. Moving apart ends a contact with an exit,
 * while disabling, deactivating or destroying a collider ends it silently.
 */
#include "PhysicsTestUtil.h"

#include "engine/core/Reflection.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MovingBody.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Walker : test::World {
    GameObject* player;
    CharacterController* cc;
    test::TriggerLog* playerLog;
    GameObject* volume;
    test::TriggerLog* volumeLog;
    Walker() {
        player = e.CreateObject("Player");
        // The volume spans z from -1 to 1, so at z = -5 the player touches nothing until a test
        // moves it.
        player->transform().SetPosition({0, 1, -5});
        cc = player->AddComponent<CharacterController>();
        playerLog = player->AddComponent<test::TriggerLog>();
        volume = Box("Volume", {0, 1, 0}, {2, 2, 2}, 0, true);
        volumeLog = volume->AddComponent<test::TriggerLog>();
    }
    // Walks 0.1 units per fixed step along +Z.
    void Walk(int steps) {
        for (int i = 0; i < steps; ++i) {
            // One Move per step, so contact is tested at each 0.1 of the way instead of after a
            // long jump that could skip the volume.
            cc->Move({0, 0, 0.1f});
            Steps(1);
        }
    }
};

TEST(Triggers, ControllerWalkingThroughAVolume) {
    Walker w;
    w.Walk(120); // from z=-5 to z=7: the capsule overlaps the volume for z in (-1.5, 1.5)
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player Stay:Player Exit:Player");
    EXPECT_EQ(w.playerLog->Folded(), "Enter:Volume Stay:Volume Exit:Volume");
    EXPECT_EQ(w.volumeLog->Count("Enter:Player"), 1);
    EXPECT_EQ(w.volumeLog->Count("Exit:Player"), 1);
    // About 3 units of overlap at 0.1 per step: one enter, then stays every step until the exit.
    EXPECT_GE(w.volumeLog->Count("Stay:Player"), 27);
    // 3 / 0.1 makes about 30 touching steps. The first is the enter, which leaves some 29 stays;
    // the bounds allow two either way for rounding at the edges.
    EXPECT_LE(w.volumeLog->Count("Stay:Player"), 31);
    EXPECT_EQ(w.volumeLog->Count("Stay:Player"), w.playerLog->Count("Stay:Volume"));
}

TEST(Triggers, EnterComesAfterTheStepAndOrderIsStable) {
    // Two volumes entered in the same step: both sides hear both, in the same order every run.
    std::string first;
    for (int run = 0; run < 3; ++run) {
        test::World w;
        GameObject* p = w.e.CreateObject("Player");
        p->AddComponent<CharacterController>();
        auto* log = p->AddComponent<test::TriggerLog>();
        // B is made before A, so an order by name would give the opposite of the order by age that
        // is expected below.
        w.Box("B", {0, 0, 0}, {3, 3, 3}, 0, true);
        w.Box("A", {0, 0, 0}, {3, 3, 3}, 0, true);
        // The colliders already overlap here, yet nothing may be delivered until a step has run.
        EXPECT_TRUE(log->events.empty());
        w.Steps(1);
        ASSERT_EQ(log->events.size(), 2u);
        const std::string got = log->events[0] + "," + log->events[1];
        if (run == 0) first = got;
        EXPECT_EQ(got, first);
    }
    EXPECT_EQ(first, "Enter:B,Enter:A") << "older colliders first";
}

TEST(Triggers, MovingTriggerOverAStillCollider) {
    test::World w;
    GameObject* still = w.Box("Still", {0, 0, 0}, {1, 1, 1});
    auto* stillLog = still->AddComponent<test::TriggerLog>();
    GameObject* spray = w.Box("Spray", {0, 0, -5}, {1, 1, 1}, 0, true);
    auto* sprayLog = spray->AddComponent<test::TriggerLog>();
    w.Steps(1);
    // Carries the spray from z = -5 to 5. Unit boxes touch while their centres are less than 1
    // apart, so it goes in and comes out again. Neither object has a Rigidbody or a controller;
    // the changed transform alone must be noticed.
    for (int i = 0; i < 100; ++i) {
        spray->transform().Translate({0, 0, 0.1f});
        w.Steps(1);
    }
    EXPECT_EQ(sprayLog->Folded(), "Enter:Still Stay:Still Exit:Still");
    EXPECT_EQ(stillLog->Folded(), "Enter:Spray Stay:Spray Exit:Spray");
}

TEST(Triggers, StaticPairsThatNeverMoveStayQuiet) {
    // A door volume overlapping the wall it stands in must not see the wall.
    test::World w;
    GameObject* wall = w.Box("Wall", {0, 0, 0}, {10, 3, 0.2f});
    // The wall is marked static and the door is not, but the door stays where it was built through
    // all ten steps, so nothing in the pair moves.
    wall->isStatic = true;
    GameObject* door = w.Box("Door", {0, 0, 0}, {2, 3, 2}, 0, true);
    auto* log = door->AddComponent<test::TriggerLog>();
    w.Steps(10);
    EXPECT_TRUE(log->events.empty());
}

TEST(Triggers, DisabledColliderLeavesWithoutExitAndReentersFresh) {
    Walker w;
    // Puts the player straight into the middle of the volume instead of walking it there.
    w.cc->transform().SetPosition({0, 1, 0});
    w.Steps(3);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player Stay:Player");
    // Emptied so that an exit caused by the switch would be the first entry and could not hide
    // behind older ones.
    w.volumeLog->events.clear();
    w.playerLog->events.clear();
    w.volume->GetComponent<Collider>()->SetEnabled(false);
    w.Steps(3);
    EXPECT_TRUE(w.volumeLog->events.empty());
    EXPECT_TRUE(w.playerLog->events.empty());
    // The contact must have been forgotten while the collider was off. If it had been kept, the
    // new log would start with a stay.
    w.volume->GetComponent<Collider>()->SetEnabled(true);
    w.Steps(2);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player Stay:Player");
    // Deactivating the player's object: again no exit on either side.
    w.volumeLog->events.clear();
    w.player->SetActive(false);
    w.Steps(2);
    EXPECT_TRUE(w.volumeLog->events.empty());
    w.player->SetActive(true);
    w.Steps(1);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player");
}

// Moments reach every behaviour on the object, switched on or not, as in classic component engines.
TEST(Triggers, DisabledBehavioursStillHearTriggerMoments) {
    Walker w;
    // This switches off the listening behaviour, not the collider, so the contact itself still
    // comes about.
    w.volumeLog->SetEnabled(false);
    w.cc->transform().SetPosition({0, 1, 0});
    w.Steps(1);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player");
}

// Turns off its own object's collider from within the enter callback, in the middle of the
// delivery of that contact's moments. The other side must still get its enter, and the count would
// pass 1 if the contact were reported again.
class DisableOwnColliderOnEnter : public Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override {
        ++enters;
        GetComponent<Collider>()->SetEnabled(false);
    }
};

TEST(Triggers, ATriggerMaySwitchItselfOffInsideItsMoment) {
    Walker w;
    auto* once = w.volume->AddComponent<DisableOwnColliderOnEnter>();
    w.cc->transform().SetPosition({0, 1, 0});
    w.Steps(5);
    EXPECT_EQ(once->enters, 1);
    EXPECT_EQ(w.playerLog->Folded(), "Enter:Volume") << "both sides got the enter, nobody an exit";
}

TEST(Triggers, RigidbodyAndAgentLikeBodiesEnterTriggers) {
    test::World w;
    GameObject* character = w.Box("Character", {0, 0, 0}, {2, 2, 2}, 0, true);
    auto* log = character->AddComponent<test::TriggerLog>();
    GameObject* spray = w.e.CreateObject("Spray");
    spray->transform().SetPosition({0, 0, -6});
    spray->AddComponent<SphereCollider>()->radius = 0.3f;
    auto* rb = spray->AddComponent<Rigidbody>();
    // Flies along +Z from z = -6 through a volume whose faces are at -1 and 1. Ending beyond 4
    // shows that the trigger did not stop it.
    rb->SetVelocity({0, 0, 10});
    w.Steps(60);
    EXPECT_EQ(log->Folded(), "Enter:Spray Stay:Spray Exit:Spray");
    EXPECT_GT(spray->transform().position().z, 4.0f) << "a solid body flies through a trigger";
}

// Declares its object to be a moving body without ever moving it: enabling it passes the object to
// MovingBody::Announce. Tests use it to get moments for objects that sit still.
class SelfMover : public Behaviour, public MovingBody {
public:
    void OnEnable() override { MovingBody::Announce(gameObject()); }
};

TEST(Triggers, SelfMovingBodyAtRestInsideATrigger) {
    test::World w;
    GameObject* office = w.Box("Office Trigger", {0, 0, 0}, {4, 4, 4}, 0, true);
    (void)office;
    // Both boxes are triggers and neither changes place. The pair is still reported, because
    // SelfMover announces this one as a moving body.
    GameObject* principal = w.Box("Principal", {0, 0, 0}, {1, 2, 1}, 0, true);
    principal->AddComponent<SelfMover>();
    auto* log = principal->AddComponent<test::TriggerLog>();
    w.Steps(2);
    EXPECT_EQ(log->Folded(), "Enter:Office Trigger Stay:Office Trigger");
}

// Touch is decided by the shapes: a box or sphere whose centre lies in the volume, one that only
// overlaps its side, one a little apart, a turned box whose corner reaches in, and shapes by the
// face of a turned volume, where the bounding boxes overlap but the shapes may not.
TEST(Triggers, TouchFollowsTheShapesInsideAtTheSideAndApart) {
    struct Case {
        const char* what;
        bool sphere;
        Vector3 at;
        float yaw;
        bool touches;
        // Rows that leave this out get an unturned volume.
        float volumeYaw = 0;
    };
    // The volume reaches 1 from its centre and an unturned mover 0.5, so contact ends at 1.5: 1.4
    // touches and 1.6 does not. Turned by 45 degrees, the box's corner reaches 0.707 and the limit
    // becomes 1.707. Against a turned volume, measure along the diagonal: a box at (1.15, 1.15) is
    // 1.626 out, less 0.707 is 0.919, inside the face at 1, while 1.25 gives 1.061, outside. The
    // spheres there give 0.914 and 1.056.
    const Case cases[] = {
        {"box at the centre", false, {0, 0, 0}, 0, true},
        {"box centre just inside", false, {0.95f, 0, 0}, 0, true},
        {"box overlapping the side", false, {1.4f, 0, 0}, 0, true},
        {"box apart", false, {1.6f, 0, 0}, 0, false},
        {"turned box, corner in", false, {1.6f, 0, 0}, 45, true},
        {"turned box apart", false, {1.8f, 0, 0}, 45, false},
        {"sphere inside", true, {0.5f, 0.5f, 0}, 0, true},
        {"sphere overlapping the side", true, {0, 0, 1.4f}, 0, true},
        {"sphere apart", true, {0, 0, 1.6f}, 0, false},
        {"box into a turned volume's face", false, {1.15f, 0, 1.15f}, 0, true, 45},
        {"box by a turned volume's face", false, {1.25f, 0, 1.25f}, 0, false, 45},
        {"sphere into a turned volume's face", true, {1.0f, 0, 1.0f}, 0, true, 45},
        {"sphere by a turned volume's face", true, {1.1f, 0, 1.1f}, 0, false, 45},
    };
    for (const Case& c : cases) {
        // A fresh world per case keeps the volume and mover of the previous one out of the log.
        test::World w;
        w.Box("Volume", {0, 0, 0}, {2, 2, 2}, 0, true)->transform().SetRotation(Euler(0, c.volumeYaw, 0));
        GameObject* mover = w.e.CreateObject("Mover");
        mover->transform().SetPosition(c.at);
        mover->transform().SetRotation(Euler(0, c.yaw, 0));
        if (c.sphere)
            mover->AddComponent<SphereCollider>()->radius = 0.5f;
        else
            mover->AddComponent<BoxCollider>()->size = {1, 1, 1};
        // The mover stays in its place, so it is announced as a moving body; whether moments come
        // then depends on the shapes alone.
        mover->AddComponent<SelfMover>();
        auto* log = mover->AddComponent<test::TriggerLog>();
        w.Steps(2);
        EXPECT_EQ(log->Folded(), c.touches ? "Enter:Volume Stay:Volume" : "") << c.what;
    }
}

TEST(Triggers, IgnoredPairsAndLayersGetNoMoments) {
    Walker w;
    Physics::IgnoreCollision(*w.cc, *w.volume->GetComponent<Collider>());
    w.cc->transform().SetPosition({0, 1, 0});
    w.Steps(2);
    EXPECT_TRUE(w.volumeLog->events.empty());
    // Passing false lifts the ignore. The player has been inside all along, yet the moment that
    // follows is an enter, since no contact existed until now.
    Physics::IgnoreCollision(*w.cc, *w.volume->GetComponent<Collider>(), false);
    w.Steps(1);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player");
    w.player->layer = 8;
    w.volume->layer = 9;
    // Ignoring the layers of a pair that is already touching ends the contact with an exit, unlike
    // switching one of the colliders off.
    Physics::IgnoreLayerCollision(8, 9);
    w.volumeLog->events.clear();
    w.Steps(1);
    EXPECT_EQ(w.volumeLog->Folded(), "Exit:Player");
    // Asked with the layers swapped: the table must hold for both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
}

TEST(Triggers, LayerTableComesFromSceneSettings) {
    test::World w;
    auto* sys = w.e.GetSystem<PhysicsSystem>();
    ASSERT_NE(sys, nullptr);
    // Two good pairs, one of them a layer set against itself, and two bad entries: [1, 40], with a
    // layer out of range, and "x", which is no pair. These two account for the two log lines
    // expected below.
    w.e.activeScene().settings =
        json::parse(R"({"physics": {"ignoreLayerPairs": [[8, 9], [3, 3], [1, 40], "x"]}})");
    std::vector<LogLine> lines;
    Log::SetCapture(&lines);
    sys->SceneLoaded(w.e.activeScene());
    Log::SetCapture(nullptr);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
    EXPECT_EQ(lines.size(), 2u) << "each bad entry is logged and skipped";
    w.e.activeScene().settings = json::object();
    // The new settings have no physics entry at all, so the old pairs must go even when nothing
    // replaces them.
    sys->SceneLoaded(w.e.activeScene());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9)) << "a new scene starts from a clean table";
}

TEST(Triggers, DestroyedColliderEndsItsContacts) {
    Walker w;
    w.cc->transform().SetPosition({0, 1, 0});
    w.Steps(1);
    auto* sys = w.e.GetSystem<PhysicsSystem>();
    EXPECT_EQ(sys->contactCount(), 1u);
    // The one step before this gives the enter alone, so the stay in the final log comes from a
    // step after Destroy: the object still takes part once before it is gone. The second step
    // shows the contact count back at zero.
    w.e.Destroy(w.player);
    w.Steps(2);
    EXPECT_EQ(sys->contactCount(), 0u);
    EXPECT_EQ(w.volumeLog->Folded(), "Enter:Player Stay:Player") << "no exit for a destroyed collider";
}

} // namespace

namespace {

TEST(Triggers, MorePairsThanThePhysicsPoolsHoldAllTouch) {
    // The collision pools are sized for a school's few dozen touching pairs; pairs past them are
    // allocated on their own and must behave the same.
    test::World w;
    constexpr int kBoxes = 600;
    // 30 crates to a row and 20 rows, 0.5 apart, so crate 31 is at x = 0.5, z = 0.5. At 0.3 wide
    // they leave gaps of 0.2 and do not touch one another.
    for (int i = 0; i < kBoxes; ++i)
        w.Box("Crate", {float(i % 30) * 0.5f, 0, float(i / 30) * 0.5f}, {0.3f, 0.3f, 0.3f});
    // Covers z from -45 to -15 at first, short of the first row at 0. 80 moves of 1 take it to 35
    // to 65, past the last row at 9.5, and its length of 30 holds all the rows at once on the way.
    GameObject* sweep = w.Box("Sweep", {7, 0, -30}, {20, 2, 30}, 0, true);
    auto* log = sweep->AddComponent<test::TriggerLog>();
    auto* sys = w.e.GetSystem<PhysicsSystem>();
    w.Steps(1);
    size_t most = 0;
    for (int i = 0; i < 80; ++i) {
        sweep->transform().Translate({0, 0, 1.0f});
        w.Steps(1);
        // The number of contacts rises and falls during the pass, so the peak is kept; after the
        // last step it would be of no use.
        most = std::max(most, sys->contactCount());
    }
    EXPECT_EQ(most, size_t(kBoxes)) << "every crate inside the sweep at once";
    EXPECT_EQ(log->Count("Enter:Crate"), kBoxes);
    EXPECT_EQ(log->Count("Exit:Crate"), kBoxes);
}

} // namespace
