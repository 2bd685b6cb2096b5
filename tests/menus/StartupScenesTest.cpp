// The real start-up scenes: the logo, the warning and the main menu lead one to the next by the
// player's keys and clicks, and each of the menu's mode buttons starts its own school.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "src/characters/MorvoScript.h"
#include "src/menus/InputTypeManager.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives a fixture the way a person at the window would, so the tests below go through the real
// input path. Each Player owns its own fixture.
struct Player {
    vtest::Fixture f;
    // The press and the release each get a frame of their own, so code that polls input once a
    // frame sees the key go down and then up. Two calls in a row therefore count as two presses.
    void Key(const char* k) {
        f.input().Hold(k);
        f.Step();
        f.input().Release(k);
        f.Step();
    }
    /// A left click at `x`, `y` pixels from the window's top-left corner.
    void ClickAt(float x, float y) {
        // The input's y runs up from the bottom edge, so `y` is taken from the height: in a window
        // 720 high, 528 from the top becomes 192.
        f.input().SetMousePosition({x, static_cast<float>(Screen::height()) - y});
        // One frame passes with the pointer in its new place before the button goes down.
        f.Step();
        f.Click();
    }
    /// Frames until the active scene is `name` (background loads finish on a worker thread).
    bool WaitFor(const std::string& name, int frames = 600) {
        return f.StepUntilLanded([&] { return ActiveSceneName() == name; }, frames);
    }
};

} // namespace

TEST(StartupScenes, LogoThenWarningThenMenuThenTheSchoolByKeysAndClicks) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Player p;
    // This flag is static and outlives scenes and tests, so it is set before the first load and
    // put back at the end.
    InputTypeManager::usingTouch = false;
    ASSERT_TRUE(p.f.LoadScene("Logo"));
    // A few frames let the scene's start-up code run, so errors it logs are counted before any key
    // is pressed.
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
    // Here the overlay is left to run out by itself; the other tests skip it with a key.
    p.f.StepSeconds(4.1);
    EXPECT_TRUE(main->activeInHierarchy());

    p.ClickAt(570, 528); // the carousel's ">"
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "glitch");
    p.ClickAt(390, 320); // the story button
    ASSERT_TRUE(p.WaitFor("School"));
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "story");
    EXPECT_EQ(p.f.CountLog(LogLevel::Error), 0);
    InputTypeManager::usingTouch = false;
}

namespace {

int StaticPointLights() {
    int n = 0;
    // Only lights that are both point lights and static count as lamps.
    for (Light* l : FindObjectsOfType<Light>(true))
        n += l->type == LightType::Point && l->gameObject().isStatic;
    return n;
}

float TeacherSpeed() {
    // The first teacher found decides. With none the result is -1, which matches none of the
    // expected speeds, so a missing teacher fails the check.
    for (MorvoScript* s : FindObjectsOfType<MorvoScript>(true)) return s->speed;
    return -1;
}

} // namespace

TEST(StartupScenes, EveryModeButtonStartsItsOwnSchool) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    struct Case {
        const char* button;
        const char* scene;
        const char* mode;
    };
    // The story school must stay first: its pass sets `storyLamps`, which the later passes compare
    // with.
    const Case cases[] = {{"Story", "School", "story"},
                          {"Calm", "SakinMod", "sakin"},
                          {"Dark", "KaranlikMod", "karanlik"},
                          {"Boss", "BossFight", "boss"},
                          {"Red School", "TirvnınTaKendisi", "tirvtakendisi"}};
    int storyLamps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Player p;
        ASSERT_TRUE(p.f.LoadScene("MainMenu"));
        p.Key("o"); // past the logo overlay
        GameObject* b = p.f.FindAny(c.button);
        ASSERT_NE(b, nullptr);
        // Pressed on the component itself, so the button's place on the screen does not matter.
        b->GetComponent<Button>()->Press();
        ASSERT_TRUE(p.WaitFor(c.scene));
        p.f.Step(3);
        EXPECT_EQ(Prefs::GetString("CurrentMode"), c.mode);
        EXPECT_EQ(p.f.CountLog(LogLevel::Error), 0);
        // A std::string makes the comparisons below compare text; two `const char*` would compare
        // addresses.
        const std::string scene = c.scene;
        if (scene == "School") {
            storyLamps = StaticPointLights();
            EXPECT_GT(storyLamps, 20);
            EXPECT_FLOAT_EQ(TeacherSpeed(), 11);
        }
        if (scene == "SakinMod") {
            EXPECT_FLOAT_EQ(TeacherSpeed(), 10) << "a slower teacher";
        }
        if (scene == "BossFight") {
            EXPECT_FLOAT_EQ(TeacherSpeed(), 19) << "a faster teacher";
        }
        if (scene == "KaranlikMod") {
            EXPECT_EQ(StaticPointLights(), 0) << "the lamps are out";
            EXPECT_TRUE(RenderSettings::fog);
        } else {
            EXPECT_EQ(StaticPointLights(), storyLamps);
        }
    }
}

TEST(StartupScenes, TheMenuWorksWithKeysAndThePadAlone) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    for (const char* down : {"down", "gamepad dpdown"}) {
        SCOPED_TRACE(down);
        Player p;
        ASSERT_TRUE(p.f.LoadScene("MainMenu"));
        p.Key("o");
        // The story button is selected when the menu shows; two steps down reach the boss fight.
        p.Key(down);
        // Each Key call ends with a release, so this is a second step and not one long hold.
        p.Key(down);
        EventSystem* es = FindObjectOfType<EventSystem>();
        ASSERT_NE(es, nullptr);
        ASSERT_NE(es->selected(), nullptr);
        EXPECT_EQ(es->selected()->name, "Boss");
        // Enter and the pad's A are the "Submit" button (content/input.json).
        p.f.input().HoldButton("Submit");
        p.f.Step();
        p.f.input().ReleaseButton("Submit");
        ASSERT_TRUE(p.WaitFor("BossFight"));
        EXPECT_EQ(Prefs::GetString("CurrentMode"), "boss");
    }
}
