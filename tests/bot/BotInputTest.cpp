// The bot's clicks and keys go through the input layer: one press each, the devices' frame passed on,
// and the pointer where the bot put it.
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

TEST(BotInputSource, AKeyIsOnePressAndThePointerStaysWhereItWasPut) {
    vtest::Fixture f;
    BotInputSource& bot = BotInputSource::Get();
    bot.Attach();
    f.input().SetMousePosition({10, 20});
    bot.PressKey("space");
    bot.PressKey("space"); // the same press
    bot.PointAt({640, 400});
    f.Step();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_EQ(Input::mousePosition(), Vector2(640, 400));
    f.Step();
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_EQ(Input::mousePosition(), Vector2(640, 400)) << "the pointer rests until released";
    bot.ReleasePointer();
    f.Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 20)) << "the device's pointer again";
    bot.PressKey(""); // no key: ignored
    f.Step();
    EXPECT_FALSE(Input::anyKey());
    bot.Detach();
}
