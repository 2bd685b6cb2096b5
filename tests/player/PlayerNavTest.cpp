/*
 * Checks how moving agents carry the player. NavRig lays a floor and builds the nav mesh,
 * Character adds an agent with a trigger box, and each test hands that agent to the player script
 * and sends it through the player from behind.
 */
#include "PlayerRig.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

using namespace engine;
using ptest::PlayerRig;

namespace {

// The floor's top is at y 0 and it reaches 30 units each way, so the destination at z 25 lies on
// it. It has to exist and be static before the mesh is built.
struct NavRig {
    PlayerRig r;
    explicit NavRig(vtest::Fixture& f) : r(f, false, {0, 4, 0}) {
        GameObject* floor = f.Create("Floor");
        floor->isStatic = true;
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {60, 1, 60};
        EXPECT_TRUE(f.engine().GetSystem<NavMeshSystem>()->Build(f.engine().activeScene()));
    }
    NavMeshAgent* Character(vtest::Fixture& f, const std::string& name, Vector3 at, float speed,
                            float reach = 2) {
        GameObject* go = f.Create(name);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        // As a trigger the box overlaps the player instead of blocking him.
        box->isTrigger = true;
        box->size = {reach, 12, reach};
        auto* a = go->AddComponent<NavMeshAgent>();
        a->speed = speed;
        a->acceleration = 100;
        return a;
    }
};

TEST(PlayerWithAgents, TheSweeperCarriesThePlayerUnlessBootsAreOn) {
    for (bool boots : {false, true}) {
        vtest::Fixture f;
        NavRig n(f);
        NavMeshAgent* sweep = n.Character(f, "Gotta Sweep", {0, 0, -1}, 6);
        n.r.ps->gottaSweep = sweep;
        f.Step(1);
        if (boots) n.r.ps->ActivateBoots();
        sweep->SetDestination({0, 0, 25});
        bool swept = false;
        // The flag is collected over all frames, since it need not still be set at the end. At
        // speed 6 the sweeper covers about 6 units in this second.
        for (int i = 0; i < 60; ++i) {
            f.Step(1);
            swept = swept || n.r.ps->sweeping;
        }
        EXPECT_TRUE(swept);
        if (boots)
            EXPECT_NEAR(n.r.pos().z, 0.0f, 1e-3f);
        else
            EXPECT_GT(n.r.pos().z, 4.0f) << "carried along at the sweeper's speed";
    }
}

TEST(PlayerWithAgents, FirstPrizeHugsOnlyWhenFasterThanFive) {
    for (float speed : {3.0f, 9.0f}) {
        vtest::Fixture f;
        NavRig n(f);
        // A reach of 8 extends 4 units ahead, past the hold distance of 3. The default of 2 would
        // extend only 1.
        NavMeshAgent* prize =
            n.Character(f, "1st Prize", {0, 0, -1}, speed, 8); // his arms reach past the hold point
        n.r.ps->firstPrize = prize;
        n.r.ps->firstPrizeTransform = &prize->transform();
        f.Step(1);
        prize->SetDestination({0, 0, 25});
        bool hugged = false;
        for (int i = 0; i < 40; ++i) {
            f.Step(1);
            hugged = hugged || n.r.ps->hugging;
        }
        EXPECT_EQ(hugged, speed > 5) << speed << " agent speed " << glm::length(prize->velocity());
        if (speed > 5) {
            // Held about 3 units ahead of him along his axis.
            const Vector3 d = n.r.pos() - prize->transform().position();
            EXPECT_NEAR(d.z, 3.0f, 0.6f);
            EXPECT_NEAR(d.x, 0.0f, 0.1f);
        }
    }
}

} // namespace
