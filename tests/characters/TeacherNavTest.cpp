// The teacher on a baked navigation mesh: it walks to the player at its own speed and learns where
// he went only at its steps.
#include "nav/NavTestUtil.h"
#include "src/characters/MorvoScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Chase : test::NavWorld {
    GameObject* player = nullptr;
    MorvoScript* morvo = nullptr;
    NavMeshAgent* agent = nullptr;
    explicit Chase(float speed) {
        Floor();
        EXPECT_TRUE(Bake());
        // Tagged but without a collider: no sight, so only the steps re-aim.
        player = e.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({12, 0, 12});
        agent = Agent("Morvo", {-12, 0, -12}, 1);
        morvo = agent->gameObject().AddComponent<MorvoScript>();
        morvo->speed = speed;
    }
    Vector3 at() const { return agent->transform().position(); }
};

TEST(TeacherOnNavMesh, WalksToThePlayerAtItsSpeed) {
    Chase c(6);
    c.morvo->GetAngry(2); // a step every 1.579 s
    c.Frames(1);
    EXPECT_FLOAT_EQ(c.agent->speed, 6.0f);
    EXPECT_TRUE(c.agent->isOnNavMesh());
    float top = 0;
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        c.Frames(1);
        top = std::max(top, glm::length(c.agent->velocity()));
        const Vector3 d = c.at() - c.player->transform().position();
        closest = std::min(closest, glm::length(Vector3(d.x, 0, d.z)));
    }
    EXPECT_NEAR(top, 6.0f, 0.2f);
    EXPECT_LT(closest, 0.6f) << "34 units at 6 units/s: there well within 8 s";
}

TEST(TeacherOnNavMesh, FallsBackToFifteenAndReAimsByItsWait) {
    Chase c(0);
    c.morvo->GetAngry(2);
    c.Frames(1);
    EXPECT_FLOAT_EQ(c.agent->speed, 15.0f);
    // The player walks away slowly; the destination follows him only at the steps.
    std::vector<double> changes;
    Vector3 last = c.agent->destination();
    for (int i = 0; i < 60 * 8; ++i) {
        c.player->transform().SetPosition({12.0f - static_cast<float>(i) * 0.02f, 0, 12});
        c.Frames(1);
        if (c.agent->destination() != last) {
            changes.push_back(Time::time());
            last = c.agent->destination();
        }
    }
    ASSERT_GE(changes.size(), 4u);
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR(changes[i] - changes[i - 1], 1.579, 2.5 / 60) << "step " << i;
}

} // namespace
