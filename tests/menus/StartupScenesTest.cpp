// The real start-up scenes: the logo, the warning and the main menu lead one to the next by the
// player's keys and clicks, and the menu's story button starts the school.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "src/menus/InputTypeManager.h"
#include "support/Fixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {

bool HaveAssets() { return std::filesystem::exists(std::string(VORTELAK_TEST_ASSETS) + "/manifest.json"); }

struct Player {
    vtest::Fixture f;
    void Key(const char* k) {
        f.input().Hold(k);
        f.Step();
        f.input().Release(k);
        f.Step();
    }
    /// A left click at `x`, `y` pixels from the window's top-left corner.
    void ClickAt(float x, float y) {
        f.input().SetMousePosition({x, static_cast<float>(Screen::height()) - y});
        f.Step();
        f.input().SetMouseButton(0, true);
        f.Step();
        f.input().SetMouseButton(0, false);
        f.Step();
    }
    /// Frames until the active scene is `name` (background loads finish on a worker thread).
    bool WaitFor(const std::string& name, int frames = 600) {
        for (int i = 0; i < frames && ActiveSceneName() != name; ++i) {
            f.Step();
            if (i > 30) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ActiveSceneName() == name;
    }
};

} // namespace

TEST(StartupScenes, LogoThenWarningThenMenuThenTheSchoolByKeysAndClicks) {
    if (!HaveAssets()) GTEST_SKIP() << "built assets missing";
    Player p;
    InputTypeManager::usingTouch = false;
    ASSERT_TRUE(p.f.LoadScene("Logo"));
    p.f.Step(10);
    EXPECT_EQ(p.f.CountLog(LogLevel::Error), 0);
    p.Key("o");
    ASSERT_TRUE(p.WaitFor("Warning"));
    p.f.Step(30);
    EXPECT_EQ(ActiveSceneName(), "Warning") << "waits for the player";
    p.Key("space");
    ASSERT_TRUE(p.WaitFor("MainMenu", 200)) << "a second's fade, then the menu";
    ASSERT_NE(InputTypeManager::itm, nullptr) << "the manager lives on in the menu";

    GameObject* main = p.f.FindAny("Main Canvas");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->activeInHierarchy()) << "the logo overlay first";
    p.f.StepSeconds(4.1);
    EXPECT_TRUE(main->activeInHierarchy());

    p.ClickAt(570, 480); // the carousel's ">"
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "glitch");
    p.ClickAt(390, 350); // the story button
    ASSERT_TRUE(p.WaitFor("School"));
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "story");
    EXPECT_EQ(p.f.CountLog(LogLevel::Error), 0);
    InputTypeManager::usingTouch = false;
}
