// With nothing to play, the bot says why in one line and touches no control.
#include "Fixture.h"
#include "src/bot/AutoplayBot.h"

#include <gtest/gtest.h>

using namespace engine;
using json = nlohmann::json;

namespace {

json PlayerObject() {
    return {{"name", "Player"},
            {"position", {0, 4, 0}},
            {"components", json::array({{{"type", "CharacterController"}, {"radius", 1.5}, {"height", 6}},
                                        {{"type", "PlayerScript"}}})}};
}

// The box is 1 thick and centred at -0.5, so its top lies at y = 0. It is marked static because
// the navigation mesh is built from static objects; the player alone gets none.
json Floor() {
    return {{"name", "Floor"},
            {"static", true},
            {"position", {0, -0.5, 0}},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}})}};
}

// Ties the installation to a scope, so the bot is uninstalled even when a failed ASSERT leaves the
// test early.
struct Installed {
    Installed() { AutoplayBot::Install(); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

} // namespace

TEST(AutoplayBotIdle, SaysWhyAndLeavesTheControlsAlone) {
    struct Case {
        const char* what;
        json objects;
        const char* line;
    };
    // Each case supplies what the one before lacked, so the bot gets one check further: player,
    // then navigation mesh, then spots to walk to.
    const Case cases[] = {
        {"menu without a player", json::array({{{"name", "Title"}}}), "no player in scene \"Idle\""},
        {"player on nothing static", json::array({PlayerObject()}), "has no navigation mesh"},
        {"floor but no spots", json::array({Floor(), PlayerObject()}), "has no wander or notebook spots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the load, which is when a scene gets its bot. Declared ahead of the
        // fixture, it is also destroyed after it.
        Installed on;
        vtest::Fixture f;
        f.AddScene("Idle", {{"objects", c.objects}});
        ASSERT_TRUE(f.LoadScene("Idle"));
        f.Step(30);
        GameObject* go = f.Find("Autoplay Bot");
        ASSERT_NE(go, nullptr) << "the loaded scene got no bot";
        auto* bot = go->GetComponent<AutoplayBot>();
        ASSERT_NE(bot, nullptr);
        EXPECT_TRUE(bot->idle());
        EXPECT_TRUE(f.LogContains(c.line)) << c.line;
        EXPECT_TRUE(f.LogContains("the bot idles"));
        // The axes and the button are read after 30 frames of idling, so a bot that pressed
        // something while giving up would be caught if it still held it.
        EXPECT_EQ(Input::GetAxis("Forward"), 0.0f);
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
        EXPECT_FALSE(Input::GetButton("Run"));
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
    }
}

// Loads the same scene before, during and after the installation; the last load shows that the bot
// neither joins again nor survives from the scene before.
TEST(AutoplayBotIdle, OnlyAnInstalledBotJoinsLoadedScenes) {
    vtest::Fixture f;
    f.AddScene("Empty", {{"objects", json::array({{{"name", "Title"}}})}});
    ASSERT_TRUE(f.LoadScene("Empty"));
    f.Step();
    EXPECT_EQ(f.Find("Autoplay Bot"), nullptr);
    AutoplayBot::Install();
    ASSERT_TRUE(f.LoadScene("Empty"));
    f.Step();
    EXPECT_NE(f.Find("Autoplay Bot"), nullptr);
    AutoplayBot::Uninstall();
    ASSERT_TRUE(f.LoadScene("Empty"));
    f.Step();
    EXPECT_EQ(f.Find("Autoplay Bot"), nullptr);
}
