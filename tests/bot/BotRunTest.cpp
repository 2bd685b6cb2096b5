// Whole runs of the bot from the first scene, headless: it leaves the logo and the warning, waits
// for the menu's overlay, starts the story with its own pointer and click, and plays the school to
// an end: a win through the exits with the teacher kept out, and a loss to a teacher made too fast
// to escape. The same seed plays the same run, and another seed another one.
#include "Fixture.h"
#include "engine/app/Prefs.h"
#include "src/bot/AutoplayBot.h"
#include "src/common/PrefKeys.h"

#include <algorithm>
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

// Plays `seconds` of the school with every character (or until caught) from the first scene with
// `seed`; the program ends there as a timed run does.
AutoplayRun TimedRun(uint32_t seed, float seconds) {
    vtest::Fixture f(vtest::FixtureOptions{.seed = seed});
    Installed on({.seconds = seconds});
    EXPECT_TRUE(f.LoadScene(FirstScene()));
    const int cap = static_cast<int>((seconds + 60) * 60);
    for (int frames = 0; frames < cap && !f.engine().quitRequested(); ++frames) f.Step();
    EXPECT_TRUE(f.engine().quitRequested()) << "the timed run ends the program";
    return AutoplayBot::run();
}

// The run again with one seed, second by second: the same places, the same teacher, the same
// numbers drawn. The menu reads the school on a worker thread; the run must not hang on how fast.
TEST(AutoplayBotRun, TheSameSeedPlaysTheSameRun) {
    const AutoplayRun first = TimedRun(5, 120);
    const AutoplayRun second = TimedRun(5, 120);
    std::printf("  seed 5: %zu s traced, %s with %d notebooks\n", first.trace.size(),
                first.decided() ? first.outcome.c_str() : "playing", first.notebooks);
    ASSERT_GE(first.trace.size(), 20u) << "a trace line per second of play";
    EXPECT_EQ(second.scenes, first.scenes);
    EXPECT_EQ(second.outcome, first.outcome);
    EXPECT_EQ(second.notebooks, first.notebooks);
    EXPECT_EQ(second.playSeconds, first.playSeconds);
    EXPECT_EQ(second.trace.size(), first.trace.size());
    for (size_t i = 0; i < std::min(second.trace.size(), first.trace.size()); ++i)
        if (second.trace[i] != first.trace[i]) {
            ADD_FAILURE() << "the runs part at second " << i << ":\n  " << first.trace[i] << "\n  "
                          << second.trace[i];
            break;
        }
}

// Another seed walks another run: the trace is not blind to the seed.
TEST(AutoplayBotRun, AnotherSeedPlaysAnotherRun) {
    const AutoplayRun five = TimedRun(5, 30);
    const AutoplayRun six = TimedRun(6, 30);
    EXPECT_GE(five.trace.size(), 20u);
    EXPECT_NE(five.trace, six.trace);
}
