// The bot and the hugging robot in the real school: driven at down a hall, it side-steps or is
// carried, gets free again and walks on to its spot, and the time spent in his arms does not make
// it give the spot up.
#include "BotHuntSchool.h"
#include "Fixture.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/bot/BotRoute.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/SwingingDoorScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(AutoplayBotFirstPrize, GetsFreeOfTheRobotAndWalksOnToItsSpot) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    bottest::HuntSchool s;
    ASSERT_TRUE(s.Open({&GameControllerScript::firstPrize})); // only the robot
    vtest::Fixture& f = s.f;
    PlayerScript* player = s.player;
    GameControllerScript* gc = s.gc;
    AutoplayBot* bot = s.bot;
    GameObject* robot = gc->firstPrize.get();
    ASSERT_NE(robot, nullptr);
    f.Step();

    // Up the central hall to the east, with the robot coming the other way 30 units ahead.
    ASSERT_TRUE(bot->HeadFor("wander_7"));
    const Vector3 at = player->transform().position();
    robot->transform().SetPosition({at.x + 30, 0, at.z});
    robot->transform().SetRotation(Euler(0, 270, 0));
    int hugged = 0;
    bool reached = false;
    for (int i = 0; i < 60 * 40 && !reached; ++i) {
        f.Step();
        hugged += player->hugging ? 1 : 0;
        for (const std::string& id : bot->reachedIds()) reached = reached || id == "wander_7";
    }
    EXPECT_TRUE(reached) << "got past him";
    EXPECT_LT(hugged, 60 * 20) << "frames held in his arms";
    EXPECT_FALSE(f.LogContains("autoplay: put off wander_7"));
    if (HasFailure() || std::getenv("BOT_LOG"))
        for (const LogLine& l : f.log())
            if (l.text.rfind("autoplay:", 0) == 0) std::printf("  %s\n", l.text.c_str());
}

} // namespace

namespace {

TEST(AutoplayBotFirstPrize, PutsOnTheBigBootsWhenTheRobotHoldsIt) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    bottest::HuntSchool s;
    ASSERT_TRUE(s.Open({&GameControllerScript::firstPrize}));
    vtest::Fixture& f = s.f;
    PlayerScript* player = s.player;
    GameControllerScript* gc = s.gc;
    gc->item = {Item::Boots, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing};
    ASSERT_TRUE(s.bot->HeadFor("wander_7"));
    GameObject* robot = gc->firstPrize.get();
    const Vector3 at = player->transform().position();
    robot->transform().SetPosition({at.x + 30, 0, at.z});
    robot->transform().SetRotation(Euler(0, 270, 0));
    bool hugged = false;
    for (int i = 0; i < 60 * 20 && !player->bootsActive; ++i) {
        f.Step();
        hugged = hugged || player->hugging;
    }
    ASSERT_TRUE(hugged) << "the robot reached the bot";
    EXPECT_TRUE(player->bootsActive) << "the bot put the boots on";
    EXPECT_EQ(gc->item[0], Item::Nothing);
    EXPECT_TRUE(f.LogContains("(the robot holds it)"));
}

} // namespace
