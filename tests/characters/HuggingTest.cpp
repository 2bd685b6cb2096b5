// A loose body First Prize drives into: it flies with his agent's velocity (plus a tenth of its own)
// while he touches it, and goes its own way, slowed by its drag, once he no longer does.
#include "FirstPrizeRig.h"

#include "engine/physics/Rigidbody.h"
#include "src/characters/HuggingScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Chair {
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;
    HuggingScript* push = nullptr;
};

Chair MakeChair(vtest::Fixture& f, Vector3 at) {
    Chair c;
    c.go = f.Create("Chair");
    c.go->transform().SetPosition(at);
    auto* solid = c.go->AddComponent<BoxCollider>();
    solid->size = {2, 2, 2};
    solid->center = {0, 1.1f, 0};
    auto* reach = c.go->AddComponent<BoxCollider>();
    reach->isTrigger = true;
    reach->size = {3, 3, 3};
    reach->center = {0, 1.5f, 0};
    c.rb = c.go->AddComponent<Rigidbody>();
    c.rb->drag = 2;
    c.push = c.go->AddComponent<HuggingScript>();
    Physics::SyncTransforms();
    return c;
}

TEST(Hugging, TheRobotPushesABodyAlongAndItSlowsOnceReleased) {
    chartest::FirstPrizeRig r;
    r.robot->normSpeed = 10;
    Chair chair = MakeChair(r.f, {0, 0, 8});
    r.Begin();
    EXPECT_EQ(chair.push->rb.get(), chair.rb);
    ASSERT_TRUE(r.agent->SetDestination({0, 0, 16}));
    ASSERT_TRUE(r.f.StepUntil([&] { return chair.push->inBsoda; }, 120)) << "he reaches the chair";
    r.f.Step(3);
    EXPECT_GT(chair.rb->velocity().z, 10.0f) << "his 10 and a tenth of its own";
    EXPECT_LT(chair.rb->velocity().z, 12.0f);
    EXPECT_NEAR(chair.push->otherVelocity.z, r.agent->velocity().z + 0.1f * chair.rb->velocity().z, 0.3f);
    r.f.Step(20);
    EXPECT_GT(chair.go->transform().position().z, 11.0f) << "moved on ahead of him";

    // He stops where he goes; the chair runs on out of his reach and is let go.
    ASSERT_TRUE(r.f.StepUntil([&] { return r.speed() < 0.1f && !chair.push->inBsoda; }, 600));
    const float released = chair.rb->velocity().z;
    EXPECT_GT(released, 5.0f);
    r.f.Step(60);
    EXPECT_FALSE(chair.push->inBsoda);
    EXPECT_LT(chair.rb->velocity().z, released * 0.5f) << "its drag slows it";
}

TEST(Hugging, OnlyFirstPrizePushesAndALostContactHoldsOneSecond) {
    chartest::FirstPrizeRig r;
    Chair chair = MakeChair(r.f, {0, 0, 30});
    // Somebody else walking into it does nothing.
    GameObject* other = r.f.Create("Somebody");
    other->AddComponent<NavMeshAgent>();
    other->AddComponent<BoxCollider>()->isTrigger = true;
    other->transform().SetPosition({0, 0, 60});
    r.Begin();
    other->transform().SetPosition({0, 0, 30.5f});
    r.f.Step(5);
    EXPECT_FALSE(chair.push->inBsoda);
    other->SetActive(false);

    // Contact with him, then his object goes away without a leaving moment: the push holds for
    // the second after the last contact, then ends.
    r.robotGo->transform().SetPosition({0, 0, 28});
    r.f.Step(3);
    EXPECT_TRUE(chair.push->inBsoda);
    EXPECT_FLOAT_EQ(chair.push->failSave, 1.0f - 1.0f / 60.0f);
    r.robotGo->SetActive(false);
    r.f.Step(55);
    EXPECT_TRUE(chair.push->inBsoda);
    r.f.Step(10);
    EXPECT_FALSE(chair.push->inBsoda);
}

} // namespace
