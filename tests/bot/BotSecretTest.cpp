// The bot when a run leaves the school by the secret wall, and when the robot's hug pins it beside
// the sweeper in his closet: in the secret room it walks into the room and the run ends in the main
// menu as "secret"; pinned in the closet it walks out instead of waiting for good.
#include "BotHuntSchool.h"
#include "Fixture.h"
#include "engine/app/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "src/bot/AutoplayBot.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Installed {
    explicit Installed(const AutoplayOptions& o) { AutoplayBot::Install(o); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

TEST(AutoplayBotSecret, WalksIntoTheSecretRoomAndTheRunEndsInTheMenu) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene(SceneNames::Secret));
    vtest::Fixture f;
    Prefs::SetInt(PrefKeys::NullDefeated, 1); // as the secret wall leaves it
    Installed on({});
    f.LoadScene(SceneNames::Secret);
    ASSERT_EQ(ActiveSceneName(), SceneNames::Secret);
    EXPECT_TRUE(f.StepUntil([] { return ActiveSceneName() == SceneNames::MainMenu; }, 60 * 20))
        << "the room's trigger takes the game back to the menu";
    EXPECT_EQ(AutoplayBot::run().outcome, "secret");
    EXPECT_TRUE(f.LogContains("autoplay: in the secret room; walks into it."));
}

TEST(AutoplayBotSecret, AHugBesideTheSweeperInHisClosetDoesNotHoldTheBot) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene(SceneNames::School));
    bottest::HuntSchool s;
    ASSERT_TRUE(s.Open({&GameControllerScript::firstPrize, &GameControllerScript::gottaSweep}));
    vtest::Fixture& f = s.f;
    PlayerScript* player = s.player;
    GameControllerScript* gc = s.gc;
    ASSERT_TRUE(gc->firstPrize && gc->gottaSweep);
    // The robot drives the player west along the north hall into the sweeper's closet, where the
    // sweeper waits at home.
    player->transform().SetPosition({20, 4, 246});
    Physics::SyncTransforms();
    GameObject* robot = gc->firstPrize.get();
    robot->transform().SetRotation(Euler(0, 270, 0));
    robot->GetComponent<NavMeshAgent>()->Warp({45, 0, 246});
    bool pinned = false;
    for (int i = 0; i < 60 * 5 && !pinned; ++i) {
        f.Step();
        pinned = player->hugging && player->sweeping;
    }
    ASSERT_TRUE(pinned) << "hugged against the idle sweeper";
    const Vector3 at = player->transform().position();
    f.Step(60 * 20);
    EXPECT_GT(Distance(player->transform().position(), at), 10.0f) << "the bot walked on";
}

} // namespace
