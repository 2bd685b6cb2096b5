#include "Fixture.h"

#include "engine/app/Prefs.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using engine::Prefs;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PrefsTest, RoundTripThroughTheFile) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetInt("GameBeaten", 1);
    Prefs::SetFloat("CameraFOV", 72.5f);
    Prefs::SetString("CurrentMode", "karanlık");
    ASSERT_TRUE(Prefs::Save());
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("GameBeaten"), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("CameraFOV"), 72.5f);
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "karanlık");
}

TEST(PrefsTest, DefaultsPresenceDeleteAndTypeMismatch) {
    vtest::Fixture f;
    EXPECT_EQ(Prefs::GetInt("Nope"), 0);
    EXPECT_EQ(Prefs::GetInt("Nope", 7), 7);
    EXPECT_EQ(Prefs::GetString("CurrentStyle", "normal"), "normal");
    EXPECT_FALSE(Prefs::HasKey("OptionsSet"));
    Prefs::SetInt("OptionsSet", 1);
    EXPECT_TRUE(Prefs::HasKey("OptionsSet"));
    // Stored as int, read as float or string: the reader's default.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("OptionsSet", 3.0f), 3.0f);
    EXPECT_EQ(Prefs::GetString("OptionsSet", "x"), "x");
    Prefs::DeleteKey("OptionsSet");
    EXPECT_FALSE(Prefs::HasKey("OptionsSet"));
}

TEST(PrefsTest, DamagedFileIsKeptAsideAndTheBackupUsed) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetInt("A", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("A", 2);
    ASSERT_TRUE(Prefs::Save()); // p.json holds 2, p.json.bak holds 1
    { std::ofstream(path, std::ios::trunc) << "{\"values\": {\"A\": "; }
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("A"), 1) << "the backup answers when the file is damaged";
    EXPECT_TRUE(f.LogContains("damaged", engine::LogLevel::Warning));
    int aside = 0;
    for (auto& e : fs::directory_iterator(f.dataDir()))
        if (e.path().filename().string().find("p.json.damaged-") == 0) {
            ++aside;
            EXPECT_EQ(Slurp(e.path().string()), "{\"values\": {\"A\": ")
                << "the damaged file is never overwritten";
        }
    EXPECT_EQ(aside, 1);
}

TEST(PrefsTest, DamagedFileWithoutBackupStartsFromDefaults) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    { std::ofstream(path) << "not json at all"; }
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_FALSE(Prefs::HasKey("A"));
    EXPECT_EQ(Prefs::GetString("CurrentMode", "story"), "story");
}

TEST(PrefsTest, AWriteInterruptedBeforeTheRenameLeavesThePreviousFileWhole) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetString("CurrentMode", "story");
    ASSERT_TRUE(Prefs::Save());
    const std::string before = Slurp(path);
    // A crash after writing half of the temporary file: the real file is untouched.
    { std::ofstream(path + ".tmp") << "{\"version\": 1, \"values\": {\"Curr"; }
    EXPECT_EQ(Slurp(path), before);
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "story");
    // A crash between moving the old file to the backup and moving the new one in.
    fs::rename(path, path + ".bak");
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "story");
}

TEST(PrefsTest, SavedAtSceneChange) {
    vtest::Fixture f;
    f.AddScene("A", {{"objects", nlohmann::json::array()}});
    f.AddScene("B", {{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(f.LoadScene("A"));
    Prefs::SetInt("ClassicWon", 1);
    f.engine().LoadScene("B");
    f.Step();
    EXPECT_NE(Slurp(Prefs::path()).find("ClassicWon"), std::string::npos);
}

TEST(PrefsTest, SaveWhereNoFileCanBeMadeReportsFailure) {
    vtest::Fixture f;
    const std::string blocker = f.dataDir() + "/not-a-folder";
    { std::ofstream(blocker) << "x"; }
    Prefs::Open(blocker + "/p.json");
    Prefs::SetInt("A", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(f.LogContains("Cannot write preferences", engine::LogLevel::Error));
    EXPECT_EQ(Prefs::GetInt("A"), 1) << "the value stays in memory";
}

} // namespace
