// The player's bindings file: what the controls page writes comes back the same after a restart,
// a damaged file is kept aside with the defaults in use, a mistyped entry costs only itself, and a
// write that cannot finish leaves the old file and no temp file.
#include "engine/input/BindingsFile.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/input/Rebinding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works in its own directory under the system temp path, named from the process id and
// the test name, so test processes running side by side do not share files. Paths::content and
// Paths::userData are global, so SetUp saves them and points them into that directory, and
// TearDown puts them back.
struct UserFile : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vortelak_userbind_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "content");
        fs::create_directories(dir / "user");
        fs::copy_file(std::string(VORTELAK_SOURCE_DIR) + "/content/input.json", dir / "content/input.json");
        savedContent = Paths::content;
        savedUser = Paths::userData;
        Paths::content = (dir / "content").string();
        Paths::userData = (dir / "user").string();
        Log::SetEcho(false);
        Log::SetCapture(&lines);
        // Taken last, once the paths point at the copied defaults and the log is captured. Tests
        // compare against this table and save relative to it.
        base = BaseBindings();
    }
    void TearDown() override {
        // The log holds a pointer to the lines member, so the capture must end before the fixture
        // is destroyed.
        Log::SetCapture(nullptr);
        Paths::content = savedContent;
        Paths::userData = savedUser;
        fs::remove_all(dir);
    }
    // The stream is a temporary: it is flushed and closed when the statement ends, so a load right
    // after it sees the whole text.
    void Write(const std::string& text) { std::ofstream(dir / "user/input.json", std::ios::binary) << text; }
    // Gives the file's exact bytes, or an empty string when it cannot be opened.
    std::string Read() {
        std::ifstream in(dir / "user/input.json", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // LoadUserBindings changes the table it is given, so it works on a copy of the defaults and
    // base stays fit for comparison.
    BindingTable Load(UserBindingsRead* status = nullptr) {
        BindingTable t = base;
        const UserBindingsRead r = LoadUserBindings(t);
        if (status) *status = r;
        return t;
    }
    bool Logged(LogLevel level, const std::string& part) const {
        for (auto& l : lines)
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts names that begin with the prefix; rfind with position 0 can match only at the start.
    // What follows the prefix is left open.
    int AsideCopies() {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir / "user"))
            if (e.path().filename().string().rfind("input.json.damaged-", 0) == 0) ++n;
        return n;
    }

    fs::path dir;
    std::string savedContent, savedUser;
    std::vector<LogLine> lines;
    BindingTable base;
};

TEST_F(UserFile, ARebindingAndTheLookSettingsSurviveARestart) {
    BindingTable t = base;
    ASSERT_TRUE(Rebind(t, {"Run", ActionPart::Button}, BindSlot::Key1, "left ctrl"));
    ASSERT_TRUE(Rebind(t, {"Click", ActionPart::Button}, BindSlot::Gamepad, "gamepad b"));
    // The -1 records a stick pushed the negative way, so this also checks that an inverted axis
    // source survives the file.
    ASSERT_TRUE(Rebind(t, {"Forward", ActionPart::AxisPositive}, BindSlot::Gamepad, "gamepad righty", -1));
    t.invertMouseY = true;
    t.invertLookY = true;
    t.rawMouse = false;
    t.lookSensitivity = 120;
    t.lookDeadZone = 0.3f;
    ASSERT_EQ(SaveUserBindings(t, base), UserBindingsWrite::Written);
    EXPECT_FALSE(fs::exists(dir / "user/input.json.tmp"));

    UserBindingsRead status;
    const BindingTable back = Load(&status);
    EXPECT_EQ(status, UserBindingsRead::Read);
    // Compares the whole table, so a field lost on the way out or back fails here; the file's text
    // is printed to show which.
    EXPECT_TRUE(back == t) << Read();
    // Only the changes are written, so the shipped file's later defaults still reach the player.
    const auto doc = nlohmann::json::parse(Read());
    // Pause was not touched, so it must be absent. Writing it would pin today's default for this
    // player.
    EXPECT_FALSE(doc["buttons"].contains("Pause"));
    EXPECT_TRUE(doc["buttons"].contains("Run"));
}

TEST_F(UserFile, ResetWritesNoChangesAndTheDefaultsComeBack) {
    BindingTable t = base;
    Rebind(t, {"Run", ActionPart::Button}, BindSlot::Key1, "left ctrl");
    t.invertMouseY = true;
    ASSERT_EQ(SaveUserBindings(t, base), UserBindingsWrite::Written);
    // The table equals its own base, so the difference is empty and replaces the earlier file,
    // which held Run and invertY.
    ASSERT_EQ(SaveUserBindings(base, base), UserBindingsWrite::Written); // what Reset does
    EXPECT_EQ(nlohmann::json::parse(Read()), nlohmann::json::object());
    EXPECT_TRUE(Load() == base);
}

TEST_F(UserFile, ADamagedFileIsKeptAsideAndTheDefaultsAreUsed) {
    // The first text is cut off and does not parse. The other two are valid JSON, but an array and
    // a string are no bindings object, so they count as damaged too.
    for (const char* text : {"{ \"buttons\": ", "[1, 2]", "\"run\""}) {
        lines.clear();
        Write(text);
        UserBindingsRead status;
        EXPECT_TRUE(Load(&status) == base) << text;
        EXPECT_EQ(status, UserBindingsRead::Damaged) << text;
        EXPECT_TRUE(Logged(LogLevel::Error, "default keys")) << text;
        // The damaged file has left its usual name, so the next round writes a new file instead of
        // overwriting the evidence.
        EXPECT_FALSE(fs::exists(dir / "user/input.json")) << text;
    }
    // The three loads can fall within the same moment, so the names must differ by more than a
    // coarse time.
    EXPECT_EQ(AsideCopies(), 3) << "each damaged file is kept under its own name";
}

TEST_F(UserFile, AMistypedEntryIsSkippedAndTheRestApply) {
    // Five entries are wrong: Pause and the stick are numbers, the mouse's invertY is a string,
    // the dead zone of 1.5 is out of range, and colours is no known section. Good entries sit
    // beside them in the same objects.
    Write(R"({"buttons": {"Run": ["left ctrl"], "Pause": 7},
              "axes": {"Forward": {"positive": ["i"], "stick": 3}, "Strafe": {"positive": ["l"]}},
              "mouse": {"invertY": "yes", "raw": false},
              "gamepad": {"lookDeadZone": 1.5, "invertY": true},
              "colours": {}})");
    UserBindingsRead status;
    const BindingTable t = Load(&status);
    EXPECT_EQ(status, UserBindingsRead::Partial);
    EXPECT_EQ(t.buttons.at("Run"), std::vector<std::string>{"left ctrl"});
    EXPECT_EQ(t.buttons.at("Pause"), base.buttons.at("Pause"));
    // The positive key "i" is well formed, but the bad stick drops the whole axis entry, while
    // Strafe next to it still applies.
    EXPECT_TRUE(t.axes.at("Forward") == base.axes.at("Forward")) << "a half-wrong axis is left whole";
    EXPECT_EQ(t.axes.at("Strafe").positive, std::vector<std::string>{"l"});
    EXPECT_FALSE(t.invertMouseY);
    EXPECT_FALSE(t.rawMouse);
    EXPECT_FLOAT_EQ(t.lookDeadZone, base.lookDeadZone);
    EXPECT_TRUE(t.invertLookY);
    EXPECT_TRUE(Logged(LogLevel::Warning, "buttons.Pause"));
    EXPECT_TRUE(Logged(LogLevel::Warning, "colours"));
    EXPECT_EQ(AsideCopies(), 0) << "a readable file stays where it is";
}

TEST_F(UserFile, AWriteThatCannotFinishKeepsTheOldFileAndLeavesNoTemp) {
    BindingTable t = base;
    Rebind(t, {"Run", ActionPart::Button}, BindSlot::Key1, "left ctrl");
    ASSERT_EQ(SaveUserBindings(t, base), UserBindingsWrite::Written);
    const std::string before = Read();
    // A second change makes the table differ from the file on disk, so an unwanted write would
    // show in the comparison with before.
    Rebind(t, {"Run", ActionPart::Button}, BindSlot::Key1, "tab");

    // The temp file cannot be made: the old file stays as it was.
    fs::create_directories(dir / "user/input.json.tmp/x");
    // A directory now stands at the temp path, so no file can be opened there for writing. Its
    // child keeps it from being removed as if it were a leftover file.
    lines.clear();
    EXPECT_EQ(SaveUserBindings(t, base), UserBindingsWrite::Failed);
    EXPECT_TRUE(Logged(LogLevel::Error, "input.json.tmp"));
    EXPECT_EQ(Read(), before);
    // Clears the first obstacle so that the second save gets past writing the temp file and fails
    // at the later step.
    fs::remove_all(dir / "user/input.json.tmp");

    // The temp file is written but cannot replace the file: it is removed again.
    fs::remove(dir / "user/input.json");
    // A directory with something in it cannot be replaced by renaming a file over it, which makes
    // the final step fail.
    fs::create_directories(dir / "user/input.json/x");
    lines.clear();
    EXPECT_EQ(SaveUserBindings(t, base), UserBindingsWrite::Failed);
    EXPECT_TRUE(Logged(LogLevel::Error, "old file is kept"));
    EXPECT_FALSE(fs::exists(dir / "user/input.json.tmp"));
}

} // namespace
