// The bot's clicks go through the input layer: one press per click, the devices' frame passed on.
#include "Fixture.h"
#include "src/bot/BotInputSource.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(BotInputSource, AClickIsOnePressOnTopOfTheDevices) {
    vtest::Fixture f;
    BotInputSource& bot = BotInputSource::Get();
    bot.Attach();
    ASSERT_TRUE(bot.attached());
    f.input().Hold("w");
    const int before = bot.clicks();
    bot.Click(0);
    bot.Click(0); // the same press, not a second one
    f.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_EQ(bot.clicks(), before + 1);
    f.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKey("w"));
    bot.Click(7); // no such button: ignored
    f.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    bot.Detach();
    EXPECT_EQ(Input::source(), &f.input());
    bot.Detach(); // twice is harmless
    EXPECT_EQ(Input::source(), &f.input());
}
