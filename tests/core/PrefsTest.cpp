/*
 * Exercises the preference store through its static interface: values are set in memory, written
 * by Save and read back by a later Open. A program restart is imitated by ResetForTests followed
 * by Open on the same path, so the order of these two calls matters wherever a test asks what
 * survived on disk. Damage and crashes are imitated by writing or renaming the file and its .tmp
 * and .bak neighbours directly. Results are judged by the values read, the files left in the
 * fixture's data folder and the lines in its log.
 */
#include "FileSizeLimit.h"
#include "Fixture.h"

#include "engine/app/Prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

using engine::Prefs;
namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte through the stream buffer, so whitespace is kept. A file that
// cannot be opened gives an empty string, which makes a missing file and an empty one look alike
// to the caller.
std::string Slurp(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks only at the folder itself, not at subfolders, and matches the marker anywhere in the name.
// The directory iterator throws if the folder does not exist.
int DamagedCopies(const std::string& folder) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
    return n;
}

TEST(PrefsTest, RoundTripThroughTheFile) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetInt("GameBeaten", 1);
    Prefs::SetFloat("CameraFOV", 72.5f);
    // The dotless i takes two bytes in UTF-8, so this also checks that text outside ASCII comes
    // back unchanged.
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
    // Deleting has to undo the presence shown just above, not merely put the value back to 0,
    // which GetInt could not tell from a missing key.
    Prefs::DeleteKey("OptionsSet");
    EXPECT_FALSE(Prefs::HasKey("OptionsSet"));
}

TEST(PrefsTest, DamagedFileIsKeptAsideAndTheBackupUsed) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetInt("A", 1);
    ASSERT_TRUE(Prefs::Save());
    // A second save is needed to get a backup: the file holding 1 moves to p.json.bak when the
    // file holding 2 takes its place. With one save there would be no older value to fall back on.
    Prefs::SetInt("A", 2);
    ASSERT_TRUE(Prefs::Save()); // p.json holds 2, p.json.bak holds 1
    { std::ofstream(path, std::ios::trunc) << "{\"values\": {\"A\": "; }
    Prefs::ResetForTests();
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetInt("A"), 1) << "the backup answers when the file is damaged";
    EXPECT_TRUE(f.LogContains("damaged", engine::LogLevel::Warning));
    int aside = 0;
    // The name must begin with the marker text, so p.json, p.json.bak and p.json.tmp are not
    // counted.
    for (auto& e : fs::directory_iterator(f.dataDir()))
        if (e.path().filename().string().find("p.json.damaged-") == 0) {
            ++aside;
            EXPECT_EQ(Slurp(e.path().string()), "{\"values\": {\"A\": ")
                << "the damaged file is never overwritten";
        }
    // Also guards the loop above: with no file set aside, its content check would never run and
    // the test would pass without proving anything.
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
    // The half-written p.json.tmp still lies beside the good file here, so Open must take its
    // values from p.json and not be misled by the leftover.
    Prefs::Open(path);
    EXPECT_EQ(Prefs::GetString("CurrentMode"), "story");
    // A crash between moving the old file to the backup and moving the new one in.
    fs::rename(path, path + ".bak");
    // After the rename nothing is left under the real name and p.json.bak is the one complete
    // copy. Open must therefore use the backup for a missing file too, not just for a damaged one.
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
    // The test never calls Save itself, so the key can reach the file only through the change of
    // scene, which gets one frame to happen.
    f.engine().LoadScene("B");
    f.Step();
    EXPECT_NE(Slurp(Prefs::path()).find("ClassicWon"), std::string::npos);
}

TEST(PrefsTest, SaveWhereNoFileCanBeMadeReportsFailure) {
    vtest::Fixture f;
    // An ordinary file stands where the path needs a folder. Nothing can be created below it
    // whatever the user's rights, so the failure also occurs when the tests run as root.
    const std::string blocker = f.dataDir() + "/not-a-folder";
    { std::ofstream(blocker) << "x"; }
    Prefs::Open(blocker + "/p.json");
    Prefs::SetInt("A", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(f.LogContains("Cannot write preferences", engine::LogLevel::Error));
    EXPECT_EQ(Prefs::GetInt("A"), 1) << "the value stays in memory";
}

TEST(PrefsTest, AnUnreadableEntryIsSkippedAndEveryOtherOneLoads) {
    struct Case {
        const char* what;
        const char* entry;
    };
    // The numeric cases catch careless conversions: 1e39 is above the float limit of about 3.4e38,
    // 4294967296 is 2^32 and would shrink to 0 in a 32-bit int, 18446744073709551615 is 2^64 - 1
    // and would turn into -1, and 1.5 would be cut to 1.
    const Case cases[] = {
        {"a string where a float belongs", R"({"type": "float", "value": "fast"})"},
        {"a float too large for its type", R"({"type": "float", "value": 1e39})"},
        {"null where a float belongs", R"({"type": "float", "value": null})"},
        {"an int too large for its type", R"({"type": "int", "value": 4294967296})"},
        {"an int past 2^63", R"({"type": "int", "value": 18446744073709551615})"},
        {"a fraction where an int belongs", R"({"type": "int", "value": 1.5})"},
        {"an unknown type", R"({"type": "colour", "value": 3})"},
        {"no value", R"({"type": "int"})"},
        {"not an object", R"(7)"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps log lines and set-aside files of one case out of the
        // checks of the next.
        vtest::Fixture f;
        const std::string path = f.dataDir() + "/p.json";
        {
            // The bad entry stands between good ones both in file order and in alphabetical order,
            // so a loader that stops at the first bad entry would lose F and S. The stream is a
            // temporary and closes at the end of the statement, before Open reads the file.
            std::ofstream(path)
                << R"({"version": 1, "values": {"A": {"type": "int", "value": 3}, "Bad": )" << c.entry
                << R"(, "F": {"type": "float", "value": 2.5}, "S": {"type": "string", "value": "x"}}})";
        }
        Prefs::ResetForTests();
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetInt("A"), 3) << c.what;
        EXPECT_FLOAT_EQ(Prefs::GetFloat("F"), 2.5f) << c.what;
        EXPECT_EQ(Prefs::GetString("S"), "x") << c.what;
        EXPECT_FALSE(Prefs::HasKey("Bad")) << c.what;
        EXPECT_TRUE(f.LogContains("Preference \"Bad\"", engine::LogLevel::Warning)) << c.what;
        EXPECT_FALSE(f.LogContains("damaged")) << c.what << ": the file as a whole is readable";
        // The readable entries are written back, so the next start loads cleanly.
        ASSERT_TRUE(Prefs::Save()) << c.what;
        Prefs::ResetForTests();
        // The first load has already logged a warning containing "Preference", which would fail
        // the check below if it stayed in the log.
        f.ClearLog();
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetInt("A"), 3) << c.what;
        EXPECT_FALSE(f.LogContains("Preference")) << c.what;
        EXPECT_EQ(DamagedCopies(f.dataDir()), 0) << c.what;
    }
}

TEST(PrefsTest, OnlyFiniteFloatsAreStoredAndTheLargestOneRoundTrips) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetFloat("Sens", 2.0f);
    Prefs::SetFloat("Sens", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("Other", std::nanf(""));
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sens"), 2.0f) << "the old value is kept";
    EXPECT_FALSE(Prefs::HasKey("Other"));
    EXPECT_TRUE(f.LogContains("not a finite number", engine::LogLevel::Warning));
    // The largest float is a trap for a range check on loading: rounded to nine digits it becomes
    // 3.40282347e38, slightly above its true value of about 3.40282346638e38.
    Prefs::SetFloat("Max", std::numeric_limits<float>::max());
    Prefs::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    Prefs::SetFloat("Tenth", 0.1f);
    ASSERT_TRUE(Prefs::Save());
    // Each round loads what the round before saved, so a value that drifts a little on every save
    // or is refused on a later load shows up. Max, Tiny and Tenth are compared exactly for that
    // reason.
    for (int start = 0; start < 3; ++start) {
        Prefs::ResetForTests();
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetFloat("Max"), std::numeric_limits<float>::max()) << "start " << start;
        EXPECT_EQ(Prefs::GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
        EXPECT_EQ(Prefs::GetFloat("Tenth"), 0.1f);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("Sens"), 2.0f);
        Prefs::SetInt("Starts", start);
        ASSERT_TRUE(Prefs::Save());
    }
    EXPECT_EQ(DamagedCopies(f.dataDir()), 0) << "no start found the file damaged";
}

TEST(PrefsTest, ADamagedFileThatCannotBeMovedAsideIsReportedAsAFailure) {
    vtest::Fixture f;
    // A file nothing can rename, even as root: the process's own command line.
    Prefs::ResetForTests();
    // The content is the program's arguments separated by zero bytes, which is readable but not
    // JSON, so loading reaches the step that sets a damaged file aside. The path exists on Linux.
    Prefs::Open("/proc/self/cmdline");
    EXPECT_TRUE(f.LogContains("could not be moved aside", engine::LogLevel::Error));
    EXPECT_FALSE(f.LogContains("kept it as"));
    Prefs::ResetForTests();
}

TEST(PrefsTest, ASaveOnAFullDiskFailsLeavesNoTempFileAndKeepsTheOldFile) {
    vtest::Fixture f;
    const std::string path = f.dataDir() + "/p.json";
    Prefs::Open(path);
    Prefs::SetString("CurrentMode", "story");
    ASSERT_TRUE(Prefs::Save());
    const std::string before = Slurp(path);
    {
        // The limit lasts for this block only. The string set below is 42 characters long, so the
        // file cannot fit into 16 bytes.
        vtest::FileSizeLimit full(16);
        Prefs::SetString("CurrentMode", "a longer value than sixteen bytes can hold");
        EXPECT_FALSE(Prefs::Save());
    }
    EXPECT_TRUE(f.LogContains("Writing preferences", engine::LogLevel::Error));
    EXPECT_FALSE(fs::exists(path + ".tmp")) << "a half-written file would take the space the next save needs";
    EXPECT_EQ(Slurp(path), before);
    // The failed attempt must not block later ones: the same store, still open on the same path,
    // saves without being opened again.
    EXPECT_TRUE(Prefs::Save()) << "with room again the change is saved";
}

} // namespace
