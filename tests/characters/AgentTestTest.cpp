/*
 * Steps an enemy through wandering, sighting and losing the player, and reads the outcome from the
 * destination its agent was given. Each test builds its own rig: the enemy at z = -10, the player
 * at z = 10 and a wall between them, which tests switch off or move to another layer. A wander and
 * a sighting share one cool-down of about a second, so a rise in it marks either. Only the walking
 * test bakes a navigation mesh; in the others the agent stands still.
 */
#include "TeacherRig.h"

#include "engine/core/Time.h"
#include "engine/nav/NavMeshSystem.h"
#include "src/characters/AgentTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct EnemyRig {
    vtest::Fixture f;
    GameObject* player = nullptr;
    GameObject* wall = nullptr;
    AgentTest* enemy = nullptr;
    NavMeshAgent* agent = nullptr;
    AILocationSelectorScript* picker = nullptr;
    explicit EnemyRig(bool bake = false) {
        // The mesh is built before the wall exists, so the wall cuts nothing out of it. The check
        // is an EXPECT because googletest's fatal assertions cannot be used in a constructor.
        if (bake) {
            chartest::Box(f, "Floor", {0, -0.5f, 0}, {300, 1, 300});
            EXPECT_TRUE(f.engine().GetSystem<NavMeshSystem>()->Build(f.engine().activeScene()));
        }
        player = f.Create("Player");
        player->tag = "Player";
        player->transform().SetPosition({0, 1, 10});
        player->AddComponent<BoxCollider>()->size = {1, 4, 1};
        Physics::SyncTransforms();
        wall = chartest::Box(f, "Wall", {0, 2, 0}, {40, 10, 1});
        picker = chartest::Picker(f);
        GameObject* go = f.Create("AgentTest");
        go->transform().SetPosition({0, 0, -10});
        agent = go->AddComponent<NavMeshAgent>();
        agent->speed = 5;
        agent->acceleration = 50;
        enemy = go->AddComponent<AgentTest>();
        enemy->player = &player->transform();
        enemy->wanderer = picker;
        enemy->wanderTarget = &picker->transform();
    }
    /// Frames in which the enemy restarted its cool-down (a wander or a sighting).
    int Restarts(int frames) {
        // Between restarts the cool-down does not rise, so a value above the previous frame's
        // marks a restart.
        int n = 0;
        float before = enemy->coolDown;
        for (int i = 0; i < frames; ++i) {
            f.Step();
            if (enemy->coolDown > before) ++n;
            before = enemy->coolDown;
        }
        return n;
    }
};

TEST(AgentTestEnemy, StartsByWandering) {
    EnemyRig r;
    r.f.Step();
    EXPECT_EQ(r.enemy->agent.get(), r.agent);
    EXPECT_EQ(r.agent->destination(), r.picker->transform().position());
    EXPECT_FALSE(r.enemy->db);
}

TEST(AgentTestEnemy, StandingStillItReWandersAtMostOnceASecond) {
    EnemyRig r; // no mesh: the agent never moves, its speed stays 0
    r.f.Step();
    std::vector<double> picks;
    float before = r.enemy->coolDown;
    for (int i = 0; i < 60 * 6; ++i) {
        r.f.Step();
        if (r.enemy->coolDown > before) picks.push_back(Time::time());
        before = r.enemy->coolDown;
        EXPECT_EQ(r.agent->destination(), r.picker->transform().position());
    }
    // Even at the longest gap allowed below, five picks fit into the six seconds: 5 x 1.05 s =
    // 5.25 s.
    ASSERT_GE(picks.size(), 5u);
    for (size_t i = 1; i < picks.size(); ++i) {
        EXPECT_GE(picks[i] - picks[i - 1], 1.0 - 1e-6);
        EXPECT_LE(picks[i] - picks[i - 1], 1.0 + 3.0 / 60);
    }
}

TEST(AgentTestEnemy, WalkingItDoesNotPickAgain) {
    EnemyRig r(true);
    r.f.Step();
    const Vector3 target = r.agent->destination();
    // 90 frames are 1.5 s, longer than the cool-down, so an enemy standing still would have picked
    // again by now.
    EXPECT_EQ(r.Restarts(90), 0) << "on its way to a far location at 5 units/s";
    EXPECT_EQ(r.agent->destination(), target);
    EXPECT_GT(glm::length(r.agent->velocity()), 1.0f);
}

struct SightCase {
    const char* what;
    bool wallOn;
    int layer;
    bool sees;
};

TEST(AgentTestEnemy, SeesThePlayerThroughLayersOtherThanZeroAndOne) {
    const SightCase cases[] = {
        {"no wall", false, 0, true},
        {"wall on layer 0", true, 0, false},
        {"wall on layer 1", true, 1, false},
        {"wall on layer 8", true, 8, true},
    };
    for (const SightCase& c : cases) {
        EnemyRig r;
        r.wall->layer = c.layer;
        r.wall->SetActive(c.wallOn);
        r.f.Step(3);
        EXPECT_EQ(r.enemy->db, c.sees) << c.what;
        EXPECT_EQ(r.agent->destination() == r.player->transform().position(), c.sees) << c.what;
        if (c.sees) {
            EXPECT_GT(r.enemy->coolDown, 0.9f) << c.what;
        }
    }
}

TEST(AgentTestEnemy, LosingSightWaitsOutTheCoolDownBeforeWandering) {
    EnemyRig r;
    r.wall->SetActive(false);
    r.f.Step(3);
    ASSERT_TRUE(r.enemy->db);
    r.wall->SetActive(true);
    r.f.Step(30);
    EXPECT_FALSE(r.enemy->db);
    EXPECT_EQ(r.agent->destination(), r.player->transform().position()) << "half a second: not yet";
    // 30 + 40 frames make about 1.17 s since the wall came back, just past the one-second
    // cool-down.
    r.f.Step(40);
    EXPECT_EQ(r.agent->destination(), r.picker->transform().position());
}

} // namespace
