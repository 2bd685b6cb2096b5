// Whole runs of the bot from the first scene, headless: it leaves the logo and the warning, waits
// for the menu's overlay, starts the story with its own pointer and click, and plays the school to
// an end: a win through the exits with the teacher kept out, and a loss to a teacher made too fast
// to escape. The same seed plays the same run (up to the frame the menu's background load of the
// school lands on).
#include "Fixture.h"
#include "engine/app/Prefs.h"
#include "src/bot/AutoplayBot.h"
#include "src/common/PrefKeys.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using json = nlohmann::json;

namespace {

struct Installed {
    explicit Installed(const AutoplayOptions& o) { AutoplayBot::Install(o); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

json ReadContent(const std::string& file) {
    std::ifstream in(vtest::Fixture::contentDir() + "/" + file);
    return in ? json::parse(in, nullptr, false) : json();
}

// The scene the game starts on.
std::string FirstScene() {
    const json index = ReadContent("scenes/index.json");
    return index.is_object() && index.contains("scenes") && !index["scenes"].empty()
               ? index["scenes"][0].get<std::string>()
               : std::string();
}

// The school with the teacher's speed set to `speed` units per second.
json SchoolWithTeacherSpeed(float speed) {
    json school = ReadContent("scenes/School.json");
    for (json& o : school["objects"])
        if (o.value("name", "") == "Morvo")
            for (json& c : o["components"])
                if (c.value("type", "") == "NavMeshAgent" || c.value("type", "") == "MorvoScript")
                    c["speed"] = speed;
    return school;
}

struct RunResult {
    AutoplayRun run;
    double wallSeconds = 0;
    int frames = 0;
};

// Plays from the first scene until the bot ends the run or `maxMinutes` of frames have run.
RunResult PlayFromTheStart(vtest::Fixture& f, double maxMinutes) {
    RunResult r;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(f.LoadScene(FirstScene()));
    const int cap = static_cast<int>(maxMinutes * 60 * 60);
    while (r.frames < cap && !AutoplayBot::run().finished) {
        f.Step();
        ++r.frames;
    }
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    r.run = AutoplayBot::run();
    return r;
}

std::string Scenes(const AutoplayRun& run) {
    std::string s;
    for (const auto& n : run.scenes) s += (s.empty() ? "" : " > ") + n;
    return s;
}

void DumpBotLog(const vtest::Fixture& f) {
    if (!::testing::Test::HasFailure() && !std::getenv("BOT_LOG")) return;
    for (const LogLine& l : f.log())
        if (l.text.rfind("autoplay:", 0) == 0 && l.text.find("reached wander") == std::string::npos)
            std::printf("  %s\n", l.text.c_str());
}

} // namespace

TEST(AutoplayBotRun, WinsTheStoryFromTheFirstScreenThroughTheMenuAndTheExits) {
    ASSERT_FALSE(FirstScene().empty()) << "no scenes listed in content/scenes/index.json";
    vtest::Fixture f;
    Installed on({.teacherOff = true});
    const RunResult r = PlayFromTheStart(f, 15);
    std::printf("  won run: %s, %.1f s of play, %d frames in %.1f s\n", Scenes(r.run).c_str(),
                r.run.playSeconds, r.frames, r.wallSeconds);

    const std::vector<std::string> scenes = {"Logo", "Warning", "MainMenu", "School", "Results", "MainMenu"};
    EXPECT_EQ(r.run.scenes, scenes) << Scenes(r.run);
    EXPECT_TRUE(r.run.finished);
    EXPECT_EQ(r.run.outcome, "won");
    EXPECT_EQ(r.run.notebooks, 16);
    EXPECT_GT(r.run.playSeconds, 30.0f);
    EXPECT_TRUE(f.engine().quitRequested()) << "back in the menu the run ends the program";
    // Each screen was left the way a person leaves it.
    EXPECT_TRUE(f.LogContains("autoplay: clicks the logo away."));
    EXPECT_TRUE(f.LogContains("autoplay: presses space on the warning screen."));
    EXPECT_TRUE(f.LogContains("autoplay: waits for the menu's overlay to give way to the buttons."));
    // The overlay shows for four seconds; the pointer moves only once the buttons are up.
    EXPECT_TRUE(f.LogContains("autoplay: moves the pointer onto the story button at (") &&
                f.LogContains(") after 4.0 s."));
    EXPECT_TRUE(f.LogContains("autoplay: clicks the story button."));
    EXPECT_TRUE(f.LogContains("Buton Çalıştı: Story modu seçildi."));
    // Three exits counted, then out through the fourth.
    EXPECT_TRUE(f.LogContains("autoplay: all 16 notebooks at "));
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(f.LogContains("autoplay: exit " + std::to_string(k) + " of 4 touched at ")) << k;
    EXPECT_FALSE(f.LogContains("autoplay: exit 4 of 4 touched"));
    EXPECT_TRUE(f.LogContains("autoplay: presses space on the end screen."));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ClassicWon, 0), 1);
    DumpBotLog(f);
}

TEST(AutoplayBotRun, ARunLostToTheTeacherEndsOnTheGameOverScreen) {
    ASSERT_FALSE(FirstScene().empty());
    vtest::Fixture f;
    f.AddScene("School", SchoolWithTeacherSpeed(40)); // nobody outruns this one
    Installed on({});
    const RunResult r = PlayFromTheStart(f, 10);
    std::printf("  lost run: %s, %.1f s of play, %d frames in %.1f s\n", Scenes(r.run).c_str(),
                r.run.playSeconds, r.frames, r.wallSeconds);

    ASSERT_GE(r.run.scenes.size(), 5u) << Scenes(r.run);
    const std::vector<std::string> start(r.run.scenes.begin(), r.run.scenes.begin() + 5);
    EXPECT_EQ(start, (std::vector<std::string>{"Logo", "Warning", "MainMenu", "School", "GameOver"}));
    EXPECT_TRUE(r.run.finished);
    EXPECT_EQ(r.run.outcome, "caught");
    EXPECT_GE(r.run.notebooks, 3) << "the teacher hunts from the third notebook";
    EXPECT_LT(r.run.notebooks, 16);
    EXPECT_TRUE(f.LogContains("autoplay: caught after "));
    EXPECT_TRUE(f.LogContains("autoplay: presses space on the end screen."));
    // The game-over video leads to its picture, and the picture back to the menu.
    EXPECT_EQ(r.run.scenes, (std::vector<std::string>{"Logo", "Warning", "MainMenu", "School", "GameOver",
                                                      "GameOverPicture", "MainMenu"}));
    EXPECT_NE(Prefs::GetInt(PrefKeys::ClassicWon, 0), 1);
    DumpBotLog(f);
}

TEST(AutoplayBotRun, TheSameSeedPlaysTheSameRun) {
    AutoplayRun first;
    for (int pass = 0; pass < 2; ++pass) {
        vtest::Fixture f(vtest::FixtureOptions{.seed = 5});
        f.AddScene("School", SchoolWithTeacherSpeed(25));
        Installed on({});
        const RunResult r = PlayFromTheStart(f, 10);
        ASSERT_TRUE(r.run.finished) << Scenes(r.run);
        if (pass == 0) {
            first = r.run;
            continue;
        }
        EXPECT_EQ(r.run.scenes, first.scenes);
        EXPECT_EQ(r.run.outcome, first.outcome);
        EXPECT_EQ(r.run.notebooks, first.notebooks);
        // The menu prepares the school on a worker thread, so the school may start a frame later.
        EXPECT_NEAR(r.run.playSeconds, first.playSeconds, 1.0);
    }
}
