// The bot caught in Playtime's jump rope in the real school: it stands, jumps with Space as the rope
// comes and is out after the first swing, then plays on.
#include "Fixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/characters/JumpRopeScript.h"
#include "src/player/PlayerScript.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(AutoplayBotJumpRope, JumpsOverTheFirstSwingAndPlaysOn) {
    ASSERT_TRUE(std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"));
    vtest::Fixture f;
    AutoplayOptions options;
    options.teacherOff = true;
    AutoplayBot::Install(options);
    const bool loaded = f.LoadScene("School");
    AutoplayBot::Uninstall();
    ASSERT_TRUE(loaded);
    f.Step(2);
    auto* player = FindObjectOfType<PlayerScript>();
    auto* bot = FindObjectOfType<AutoplayBot>();
    GameObject* girl = f.FindAny("Playtime");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(bot, nullptr);
    ASSERT_NE(girl, nullptr);
    // She comes out right beside the bot.
    girl->SetActive(true);
    const Vector3 at = player->transform().position();
    ASSERT_TRUE(girl->GetComponent<NavMeshAgent>()->Warp({at.x + 4, 0, at.z}));
    ASSERT_TRUE(f.StepUntil([&] { return player->jumpRope; }, 60 * 5)) << "she never reached the bot";
    const double begun = Time::time();
    const Vector3 held = player->transform().position();
    ASSERT_TRUE(f.StepUntil([&] { return !player->jumpRope; }, 60 * 6)) << "the bot never got out";
    EXPECT_LT(Time::time() - begun, 2.3) << "out at the first swing's arrival, 2 s in";
    auto* rope = player->jumpRopeScreen->GetComponent<JumpRopeScript>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->jumps, 1);
    f.Step(60 * 3);
    EXPECT_GT(Distance(player->transform().position(), held), 5.0f) << "walking on";
}

} // namespace
