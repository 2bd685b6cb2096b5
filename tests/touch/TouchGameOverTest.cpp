// The game-over picture's touch button, headless with the real scene: on touch a tap anywhere goes
// to the main menu at once with its log line; on keys the button is not there and the picture waits.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "src/menus/InputTypeManager.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TouchGameOver, ATapGoesToTheMenuOnlyOnTouch) {
    if (!vtest::Fixture::HaveBuiltScene("GameOverPicture")) GTEST_SKIP() << "build the assets first";
    Input::simulateMouseWithTouches = false;
    for (const bool touch : {false, true}) {
        vtest::Fixture f;
        f.AddScene("MainMenu", vtest::Fixture::EmptyScene());
        InputTypeManager::usingTouch = touch;
        ASSERT_TRUE(f.LoadScene("GameOverPicture"));
        f.Step(3);
        GameObject* back = f.FindAny("Touch Back");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->activeInHierarchy(), touch);
        f.input().SetTouches({Touch{0, {300, 500}, {0, 0}, TouchPhase::Began, 1}});
        f.Step();
        f.input().SetTouches({});
        f.Step(2);
        // The menu loads in the background: wait for it to land (bounded), or a little when none comes.
        f.StepUntilLanded([&] { return f.engine().activeScene().name() == "MainMenu"; }, touch ? 600 : 30, 5);
        EXPECT_EQ(f.LogContains("Mobilde tek dokunma algılandı, Ana Menüye dönülüyor..."), touch);
        EXPECT_EQ(f.engine().activeScene().name(), touch ? "MainMenu" : "GameOverPicture") << touch;
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
    }
    InputTypeManager::usingTouch = false;
    Input::simulateMouseWithTouches = true;
}

} // namespace
