/*
 * Checks how a bindings table is built and used: the shipped JSON is parsed, a player's file is
 * merged over it, and built-in defaults step in when the shipped file cannot be used. Most tests
 * write files into a private directory, call InstallBindings and then push a frame through the
 * installed table to see which buttons and axes come out. One test goes the whole way through
 * Input with a scripted source. Paths, the log capture and the binder are global, so the fixture
 * resets them after each test.
 */
#include "engine/input/Bindings.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Content and user directories start empty, so a test that needs the shipped defaults must copy
// input.json in before it calls InstallBindings.
struct BindingsFiles : ::testing::Test {
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vortelak_bindings_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "content");
        fs::create_directories(dir / "user");
        savedContent = Paths::content;
        savedUser = Paths::userData;
        Paths::content = (dir / "content").string();
        Paths::userData = (dir / "user").string();
        Log::SetEcho(false);
        Log::SetCapture(&lines);
    }
    void TearDown() override {
        Log::SetCapture(nullptr);
        Paths::content = savedContent;
        Paths::userData = savedUser;
        // InstallBindings leaves a binder in Input, which would otherwise shape the frames of
        // later tests.
        Input::SetBinder(nullptr);
        fs::remove_all(dir);
    }
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    bool Logged(LogLevel level, const std::string& part) const {
        for (auto& l : lines)
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Applies the installed table to a hand-made frame without going through Input, so no earlier
    // frame's state can affect the result. The 0.02 is the frame time.
    InputFrame Bind(std::initializer_list<const char*> keys) {
        InputFrame f;
        for (auto k : keys) f.keys.insert(k);
        ApplyBindings(InstalledBindings(), f, 0.02f);
        return f;
    }

    fs::path dir;
    std::string savedContent, savedUser;
    std::vector<LogLine> lines;
};

TEST_F(BindingsFiles, ShippedFileParsesAndHasEveryName) {
    std::ifstream in(std::string(VORTELAK_SOURCE_DIR) + "/content/input.json");
    ASSERT_TRUE(in) << "content/input.json is missing";
    const auto doc = nlohmann::json::parse(in);
    BindingTable t;
    std::string error;
    ASSERT_TRUE(ParseBindings(doc, t, error)) << error;
    for (const char* b : {"Pause", "Run", "Look Behind", "Cancel", "Submit", "Use Item"})
        EXPECT_TRUE(t.buttons.count(b)) << b;
    for (const char* a : {"Forward", "Strafe"}) EXPECT_TRUE(t.axes.count(a)) << a;
    // The built-in fallback is the same table.
    const BindingTable d = DefaultBindings();
    // The fallback lives in code and the shipped table in JSON, so a change to one of these values
    // must be made in both places.
    EXPECT_EQ(d.buttons, t.buttons);
    EXPECT_EQ(d.mouseButtons, t.mouseButtons);
    EXPECT_FLOAT_EQ(d.lookSensitivity, t.lookSensitivity);
}

TEST_F(BindingsFiles, OverrideMergesOverBase) {
    fs::copy_file(std::string(VORTELAK_SOURCE_DIR) + "/content/input.json", dir / "content/input.json");
    Write(dir / "user/input.json",
          R"({"buttons": {"Run": ["left ctrl"]}, "gamepad": {"lookSensitivity": 5}})");
    // The player's file replaces the whole key list of Run, so left shift stops working instead of
    // staying as a second key.
    EXPECT_TRUE(InstallBindings());
    EXPECT_TRUE(Bind({"left ctrl"}).buttons.count("Run"));
    EXPECT_FALSE(Bind({"left shift"}).buttons.count("Run"));
    EXPECT_TRUE(Bind({"escape"}).buttons.count("Pause")); // untouched entries stay
    EXPECT_FLOAT_EQ(InstalledBindings().lookSensitivity, 5.0f);
    // The override names lookSensitivity in the same gamepad object, yet the dead zone keeps its
    // base value: merging goes entry by entry, not section by section.
    EXPECT_FLOAT_EQ(InstalledBindings().moveDeadZone, 0.2f);
}

TEST_F(BindingsFiles, DamagedOverrideIsLoggedAndIgnored) {
    fs::copy_file(std::string(VORTELAK_SOURCE_DIR) + "/content/input.json", dir / "content/input.json");
    // A file that is no bindings document is an error; a mistyped entry costs only itself.
    const struct {
        const char* text;
        LogLevel level;
    } damaged[] = {{R"({"buttons": {"Run": ["left ctrl"})", LogLevel::Error},
                   {R"([1, 2])", LogLevel::Error},
                   {R"({"buttons": {"Run": 5}})", LogLevel::Warning},
                   {R"({"gamepad": {"moveDeadZone": 2}})", LogLevel::Warning}};
    // The first text lacks its last brace and the second is an array, so both are errors. The last
    // two are readable but hold a number for a key list and a dead zone above 1, so they are
    // warnings.
    for (const auto& c : damaged) {
        lines.clear();
        Write(dir / "user/input.json", c.text);
        // The result tells whether the base file was usable, so a bad player's file still gives
        // true.
        EXPECT_TRUE(InstallBindings()) << c.text;
        EXPECT_TRUE(Logged(c.level, "input.json")) << c.text;
        EXPECT_TRUE(Bind({"left shift"}).buttons.count("Run")) << c.text;
        EXPECT_FALSE(Bind({"left ctrl"}).buttons.count("Run")) << c.text;
        EXPECT_FLOAT_EQ(InstalledBindings().moveDeadZone, 0.2f) << c.text;
    }
}

TEST_F(BindingsFiles, MissingOrDamagedBaseFallsBackToDefaults) {
    // The content directory has no input.json yet. False means the built-in table was installed,
    // not that there are no bindings, as the W key shows below.
    EXPECT_FALSE(InstallBindings());
    EXPECT_TRUE(Logged(LogLevel::Error, "input bindings"));
    EXPECT_TRUE(Bind({"w"}).axes.at("Forward") == 1.0f);
    Write(dir / "content/input.json", "{ not json");
    lines.clear();
    EXPECT_FALSE(InstallBindings());
    EXPECT_TRUE(Logged(LogLevel::Error, "not valid JSON"));
    EXPECT_TRUE(Bind({"escape"}).buttons.count("Pause"));
}

TEST_F(BindingsFiles, ScriptedFramesGoThroughTheBinder) {
    fs::copy_file(std::string(VORTELAK_SOURCE_DIR) + "/content/input.json", dir / "content/input.json");
    ASSERT_TRUE(InstallBindings());
    // Stands in for a device: it reports the same held key and mouse movement at each poll.
    struct Script : InputSource {
        void Poll(InputFrame& f) override {
            f.keys.insert("left shift");
            f.mouseDelta = {10, -5};
        }
    } script;
    // Input keeps a pointer to this local object, so the source is cleared again before the test
    // returns.
    Input::SetSource(&script);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Run"));
    // The mouse scale is 0.1 per unit of movement: 10 gives 1.0 and -5 gives -0.5.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
    Input::SetSource(nullptr);
    Input::Reset();
}

TEST(DeadZone, RescalesOutsideTheZone) {
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.1f, 0.2f), 0.0f);
    // The edge belongs to the zone: a value of exactly 0.2 gives zero, so output starts from 0
    // without a jump.
    EXPECT_FLOAT_EQ(ApplyDeadZone(-0.2f, 0.2f), 0.0f);
    // What lies beyond the zone is stretched over the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    // The sign is kept, and full travel still gives 1.
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.6f, 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(ApplyDeadZone(-1.0f, 0.2f), -1.0f);
    EXPECT_FLOAT_EQ(ApplyDeadZone(0.5f, 0.0f), 0.5f);
}

} // namespace
