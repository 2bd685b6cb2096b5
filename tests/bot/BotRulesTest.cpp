// The bot and the school's rules and dangers: it does not run while the principal has it in sight
// (a detention locks it in the office the teacher comes to), and it spends the scissors on the
// robot only when his hug would carry it towards the hunting teacher, not when it carries it away.
#include "BotHuntSchool.h"
#include "Fixture.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(AutoplayBotRules, DoesNotRunInThePrincipalsSight) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    struct Case {
        const char* name;
        bool principalAhead; // he stands down the hall the bot walks, else he sleeps
    };
    for (const Case c : {Case{"principal ahead", true}, Case{"no principal", false}}) {
        SCOPED_TRACE(c.name);
        bottest::HuntSchool s;
        ASSERT_TRUE(s.Open({&GameControllerScript::principal}));
        GameObject* principal = s.gc->principal.get();
        ASSERT_NE(principal, nullptr);
        auto* agent = principal->GetComponent<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        // A tour walks at a run whenever it is rested; up the central hall to the east.
        ASSERT_TRUE(s.bot->HeadFor("wander_7"));
        const Vector3 at = s.player->transform().position();
        agent->Warp(Vector3(at.x + 60, 0, at.z));
        if (!c.principalAhead) principal->SetActive(false);
        int guiltyFrames = 0;
        for (int i = 0; i < 60 * 4; ++i) {
            agent->speed = 0;
            s.player->stamina = s.player->maxStamina;
            s.f.Step();
            guiltyFrames += s.player->guilt > 0 ? 1 : 0;
        }
        if (c.principalAhead)
            EXPECT_EQ(guiltyFrames, 0) << "ran where he could see it";
        else
            EXPECT_GT(guiltyFrames, 0) << "a rested tour runs with nobody to see it";
    }
}

TEST(AutoplayBotRules, KeepsTheScissorsForAHugTowardsTheTeacher) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    struct Case {
        const char* name;
        float teacherEast; // units east of the bot the teacher stands; the robot comes from the east
        bool cuts;
    };
    const Case cases[] = {
        {"teacher behind the bot: the hug carries it to the teacher", -70, true},
        {"teacher behind the robot: the hug carries it away", 110, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bottest::HuntSchool s;
        ASSERT_TRUE(s.Open({&GameControllerScript::firstPrize}));
        s.gc->item = {Item::Scissors, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing};
        ASSERT_TRUE(s.bot->HeadFor("wander_7"));
        const Vector3 at = s.player->transform().position();
        GameObject* robot = s.gc->firstPrize.get();
        ASSERT_NE(robot, nullptr);
        robot->transform().SetPosition({at.x + 30, 0, at.z});
        robot->transform().SetRotation(Euler(0, 270, 0));
        // The teacher hunts but stands still, down the same hall.
        s.bot->options.teacherOff = false;
        GameObject* teacher = s.gc->morvo.get();
        ASSERT_NE(teacher, nullptr);
        teacher->SetActive(true);
        auto* legs = teacher->GetComponent<NavMeshAgent>();
        ASSERT_NE(legs, nullptr);
        legs->Warp(Vector3(at.x + c.teacherEast, 0, at.z));
        bool met = false;
        for (int i = 0; i < 60 * 6 && !s.player->gameOver; ++i) {
            legs->speed = 0;
            s.f.Step();
            met = met || s.player->hugging || s.gc->item[0] == Item::Nothing;
        }
        EXPECT_TRUE(met) << "the robot never reached the bot";
        EXPECT_EQ(s.gc->item[0] == Item::Nothing, c.cuts) << "scissors used";
        EXPECT_EQ(s.f.LogContains("(the robot is on it)"), c.cuts);
        if (c.cuts) {
            EXPECT_FALSE(s.player->gameOver);
        }
    }
}

} // namespace
