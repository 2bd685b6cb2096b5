// End-to-end checks of the asset generator: repeatable bytes, the cache, errors, the manifest.
#include "Build.h"
#include "Content.h"
#include "SceneCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

using namespace assetgen;

namespace {

// Gives an empty folder under the system's temporary one, which the caller removes. The process id
// separates parallel runs, so a name only has to be unique within this program.
fs::path TempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("assetgen_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Maps each file's path relative to root to its full contents, so two builds can be compared as
// plain maps.
std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::string rel = fs::relative(e.path(), root).string();
        // The cache file is the generator's own record and not an asset. Kept in, it would count
        // as an output in the comparisons and in the manifest test.
        if (rel == ".assetgen-cache.json") continue;
        std::string bytes;
        ReadFile(e.path(), bytes);
        out[rel] = bytes;
    }
    return out;
}

// The false turns off exceptions, so broken JSON comes back as a discarded value. The read is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
json ReadJson(const fs::path& p) {
    std::string s;
    EXPECT_TRUE(ReadFile(p, s)) << p;
    return json::parse(s, nullptr, false);
}

BuildContext Ctx(const fs::path& content, const fs::path& out) {
    BuildContext c;
    c.contentDir = content;
    c.outDir = out;
    return c;
}

BuildOptions Quiet() {
    BuildOptions o;
    o.quiet = true;
    return o;
}

// Creates the parent folders first, so a test can write into a folder that its content does not
// have yet. An existing file is replaced, and binary mode keeps the bytes as given.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + "\n";
    return s;
}

// Gives each test its own copy of the fixture content, so recipes can be edited or broken without
// touching the shared one. The copy sits in a content folder under root_, and tests put their
// outputs beside it. An output is thus not read as content, and TearDown removes both together.
class FixtureCopy : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        content_ = root_ / "content";
        fs::copy(ASSETGEN_FIXTURE, content_, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_, content_;
};

} // namespace

// The two builds go to separate empty folders, so the second cannot pass by reusing the first
// one's files or cache.
TEST(AssetgenRun, TwoRunsGiveIdenticalBytesForEveryKind) {
    fs::path a = TempDir("det_a"), b = TempDir("det_b");
    BuildSummary sa = RunBuild(Ctx(ASSETGEN_FIXTURE, a), Quiet());
    BuildSummary sb = RunBuild(Ctx(ASSETGEN_FIXTURE, b), Quiet());
    ASSERT_TRUE(sa.errors.empty()) << Join(sa.errors);
    ASSERT_TRUE(sb.errors.empty()) << Join(sb.errors);
    auto ta = ReadTree(a), tb = ReadTree(b);
    ASSERT_EQ(ta.size(), tb.size());
    // One file of each kind must be there, and every file must match byte for byte.
    for (const char* f : {"sprites/TinySprite.png", "textures/TinyTexture.png", "sprites/TinyBot01.png",
                          "audio/aud_TinyClick.wav", "audio/aud_TinyHello.wav", "midi/ST_Tiny.mid",
                          "video/vid_Tiny.avi", "manifest.json"})
        EXPECT_TRUE(ta.count(f)) << f;
    // The sizes are equal, so finding each name of ta in tb also rules out extra files in tb. The
    // ASSERT comes before tb[name], which would add an empty entry for a missing name.
    for (const auto& [name, bytes] : ta) {
        ASSERT_TRUE(tb.count(name)) << name;
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both files' raw bytes on a
        // mismatch.
        EXPECT_TRUE(bytes == tb[name]) << name << " differs between two runs";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(AssetgenRun, RealContentSubsetIsRepeatable) {
    fs::path a = TempDir("real_a"), b = TempDir("real_b");
    BuildOptions o = Quiet();
    o.only = {"WallSchool", "FirstPrize03", "aud_DoorOpen", "aud_Prize",
              "mus_Rhythm", "ST_DemoIntro", "vid_GameOver"};
    BuildSummary sa = RunBuild(Ctx(ASSETGEN_CONTENT, a), o);
    BuildSummary sb = RunBuild(Ctx(ASSETGEN_CONTENT, b), o);
    ASSERT_TRUE(sa.errors.empty()) << Join(sa.errors);
    // The total counts the assets picked by the filter, so a name in the list that matches nothing
    // shows up here.
    EXPECT_EQ(sa.total, o.only.size());
    EXPECT_TRUE(ReadTree(a) == ReadTree(b));
    fs::remove_all(a);
    fs::remove_all(b);
}

// Four builds share one output folder, and each count depends on the state the build before it
// left, so the order of the steps matters.
TEST_F(FixtureCopy, CacheSkipsUnchangedAndRebuildsOnlyTheEditedAsset) {
    fs::path out = root_ / "out";
    BuildSummary first = RunBuild(Ctx(content_, out), Quiet());
    ASSERT_TRUE(first.errors.empty()) << Join(first.errors);
    // Nothing is cached in a new output folder, so the first build must make everything. Its total
    // is the reference for the second build.
    EXPECT_EQ(first.rebuilt, first.total);

    BuildSummary second = RunBuild(Ctx(content_, out), Quiet());
    EXPECT_EQ(second.rebuilt, 0u);
    EXPECT_EQ(second.total, first.total);

    // Editing one sound rebuilds that sound only.
    json sfx = ReadJson(content_ / "sfx/tiny.json");
    sfx["sounds"]["aud_TinyClick"]["gain"] = 0.5;
    // The whole file is written anew, perhaps with another layout, yet the count below lets only
    // the edited sound be rebuilt.
    WriteText(content_ / "sfx/tiny.json", sfx.dump());
    BuildSummary third = RunBuild(Ctx(content_, out), Quiet());
    EXPECT_EQ(third.rebuilt, 1u);

    // A deleted output is rebuilt even though its recipe did not change.
    fs::remove(out / "textures/TinyTexture.png");
    // The recipe still matches the cache here, so the build has to look for the output file as
    // well to know that it must be made again.
    BuildSummary fourth = RunBuild(Ctx(content_, out), Quiet());
    EXPECT_EQ(fourth.rebuilt, 1u);
    EXPECT_TRUE(fs::exists(out / "textures/TinyTexture.png"));
}

// Adds one damaged file at a time to content that builds without errors. The build must report it
// by file name and reason, and still write the good assets and a manifest.
TEST_F(FixtureCopy, DamagedRecipesAreErrorsNamingTheFileAndTheRestStillBuilds) {
    struct Case {
        const char* file;
        const char* text;
        const char* expect; // part of the message
    };
    const Case cases[] = {
        {"art/broken.json", "{\"assets\": {\"Bad\": {\"size\": [8, 8], ", "not valid JSON"},
        {"art/badshape.json", R"({"assets": {"Bad": {"size": [8, 8], "shapes": [{"t": "hexagon"}]}}})",
         "unknown shape type"},
        {"art/badcolor.json",
         R"({"assets": {"Bad": {"size": [8, 8], "shapes": [{"t": "rect", "w": 4, "h": 4, "fill": "#zz0000"}]}}})",
         "bad colour"},
        {"sfx/badwave.json", R"({"sounds": {"aud_Bad": {"layers": [{"wave": "kazoo"}]}}})", "unknown wave"},
        {"music/badnote.json", R"({"songs": {"mus_Bad": {"tracks": [{"notes": "H9:1"}]}}})", "bad note"},
        {"lines/badlang.json", R"({"lines": [{"clip": "aud_Bad", "lang": "de", "words": "Hallo"}]})",
         "use \"tr\" or \"en\""},
        {"art/dup.json", R"({"assets": {"TinySprite": {"size": [8, 8], "shapes": []}}})", "already used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteText(content_ / c.file, c.text);
        // Each case gets its own output folder, such as out_dup for art/dup.json. The good assets
        // found there were therefore built in this run and not left by the case before.
        fs::path out = root_ / ("out_" + fs::path(c.file).stem().string());
        BuildSummary s = RunBuild(Ctx(content_, out), Quiet());
        ASSERT_FALSE(s.errors.empty());
        std::string all = Join(s.errors);
        // For art/dup.json this means that the message names the added file, though the name it
        // repeats belongs to another recipe as well.
        EXPECT_NE(all.find(fs::path(c.file).filename().string()), std::string::npos) << all;
        EXPECT_NE(all.find(c.expect), std::string::npos) << all;
        // The good assets are still there.
        json m = ReadJson(out / "manifest.json");
        EXPECT_TRUE(m["assets"].contains("TinySprite"));
        EXPECT_TRUE(m["assets"].contains("aud_TinyClick"));
        // Without this the next case would also report this file's error.
        fs::remove(content_ / c.file);
    }
}

// Checks both directions: each manifest entry must lead to a file on disk, and each file on disk
// must have an entry. The manifest does not list itself, so the second pass leaves it out.
TEST(AssetgenRun, ManifestListsEveryFileAndEveryListedFileExists) {
    fs::path out = TempDir("manifest");
    BuildSummary s = RunBuild(Ctx(ASSETGEN_FIXTURE, out), Quiet());
    ASSERT_TRUE(s.errors.empty()) << Join(s.errors);
    json m = ReadJson(out / "manifest.json");
    // A missing version reads as 0 and fails the check.
    ASSERT_EQ(m.value("version", 0), 1);
    std::set<std::string> listed;
    static const std::set<std::string> kTypes = {"texture", "sprite", "audio",    "midi",
                                                 "video",   "font",   "soundfont"};
    for (auto& [name, e] : m["assets"].items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(e.contains("type") && e.contains("file"));
        EXPECT_TRUE(kTypes.count(e["type"].get<std::string>()));
        EXPECT_TRUE(fs::exists(out / e["file"].get<std::string>()));
        listed.insert(e["file"].get<std::string>());
        std::string type = e["type"];
        // These kinds play over time, so they need a length. A missing one reads as 0.0 and fails.
        if (type == "audio" || type == "midi" || type == "video") {
            EXPECT_GT(e.value("length", 0.0), 0.0);
        }
        if (type == "sprite") {
            EXPECT_TRUE(e.contains("pixelsPerUnit"));
            EXPECT_EQ(e["pivot"].size(), 2u);
        }
    }
    for (const auto& [file, bytes] : ReadTree(out)) {
        if (file != "manifest.json") {
            EXPECT_TRUE(listed.count(file)) << file << " is not in the manifest";
        }
    }
    EXPECT_EQ(m["assets"]["TinySprite"]["pivot"], json::array({0.5, 0.0}));
    EXPECT_EQ(m["assets"]["TinySprite"]["pixelsPerUnit"], 64);
    // 0.25 and 1.0 have exact binary forms, so the lengths can be compared without a tolerance.
    EXPECT_EQ(m["assets"]["aud_TinyLoop"]["length"], 0.25);
    EXPECT_EQ(m["assets"]["vid_Tiny"]["length"], 1.0);
    EXPECT_TRUE(m["assets"].contains("DejaVuSans"));
    fs::remove_all(out);
}

TEST(AssetgenContent, EveryNameTheGameUsesIsDescribed) {
    std::vector<std::string> errors;
    // The jobs are only collected and not run, so the output folder need not exist.
    BuildContext ctx = Ctx(ASSETGEN_CONTENT, "/nonexistent");
    auto jobs = CollectJobs(ctx, errors);
    EXPECT_TRUE(errors.empty()) << Join(errors);
    std::set<std::string> names;
    for (const auto& j : jobs) names.insert(j.name);
    // The list is kept by hand, and the loops below add the numbered families. A name that the
    // game starts to use is covered only once it is added here.
    std::vector<std::string> required = {
        "aud_Prize",      "aud_Switch",    "aud_AllNotebooks", "aud_NULLhaha",     "aud_3rdNotebookCustom",
        "aud_Hang",       "aud_noteSound", "aud_Soda",         "aud_Spray",        "aud_Coming",
        "aud_Whistle",    "aud_buzz_0",    "aud_Delay",        "audDetention",     "audNoFaculty",
        "audNoRunning",   "audNoDrinking", "audNoEscaping",    "audNoBullying",    "aud_LetsPlay",
        "aud_ReadyGo",    "aud_Oops",      "aud_Congrats",     "aud_Sad",          "aud_Sweep",
        "aud_Denied",     "aud_Scream",    "aud_MotorHum",     "aud_Type",         "aud_AlarmRing",
        "aud_GlassBreak", "aud_DoorOpen",  "aud_DoorClose",    "aud_SwingingDoor", "aud_Secret_0",
        "aud_Secret_1",   "mus_School",    "mus_Learn",        "mus_Chase",        "mus_Escape_0",
        "mus_Escape_1",   "mus_Rhythm",    "mus_Menu",         "ST_DemoIntro",     "Boss-LoopSTDemo",
        "vid_GameOver",   "DejaVuSans",    "DejaVuSans-Bold",  "TimGM6mb",         "GameOverRare",
        "WinScreen",      "Notebook",      "ItemNone",         "MorvoHunt",        "NullFigure",
        "MorvoBalloon"};
    for (int i = 0; i < 5; ++i) required.push_back("audTimes_" + std::to_string(i));
    for (int i = 0; i < 3; ++i) required.push_back("audScolds_" + std::to_string(i));
    for (int i = 0; i < 10; ++i) required.push_back("aud_Numbers_" + std::to_string(i));
    for (int i = 0; i < 5; ++i) required.push_back("GameOver" + std::to_string(i));
    // These names always have two digits: 3 gives FirstPrize03 and 12 gives FirstPrize12.
    for (int i = 0; i < 16; ++i)
        required.push_back((i < 10 ? "FirstPrize0" : "FirstPrize") + std::to_string(i));
    for (const char* p : {"aud_Found_", "aud_Lost_", "aud_Hug_", "aud_Taunts_", "aud_Thanks_",
                          "aud_Random_Playtime_", "aud_Random_FirstPrize_"})
        for (int i = 0; i < 2; ++i) required.push_back(p + std::to_string(i));
    for (const std::string& n : required) EXPECT_TRUE(names.count(n)) << n << " is not described in content/";
    // rfind with position 0 can match only at the start, so this counts the names that begin with
    // Item. ItemNone is among them, which makes 13 out of 12 pictures. Another asset with that
    // prefix changes the count.
    size_t items = std::count_if(names.begin(), names.end(),
                                 [](const std::string& n) { return n.rfind("Item", 0) == 0; });
    EXPECT_EQ(items, 13u) << "12 item pictures and the empty slot";
}

TEST(AssetgenSceneCheck, ReportsOnlyMissingAssetReferences) {
    fs::path dir = TempDir("scenes");
    // The references sit in components, in nested arrays and in a deeper object, so the search has
    // to walk the whole tree. The last entry has "asset" as a value and not as a key, so it is no
    // reference.
    WriteText(dir / "scenes/School.json", R"({"objects": [{"name": "Wall", "components": [
        {"type": "MeshRenderer", "texture": {"asset": "WallSchool"}},
        {"type": "AudioSource", "clip": {"asset": "aud_Nope"}}]}],
        "nested": [[{"asset": "Floor"}], {"deeper": {"asset": "Missing2"}}], "plain": "asset"})");
    WriteText(dir / "prefabs/Door.json", R"({"clip": {"asset": "aud_DoorOpen"}})");
    // The check goes by names alone: x, y and z do not exist as files, and the three assets still
    // count as present.
    json manifest = {{"version", 1},
                     {"assets",
                      {{"WallSchool", {{"type", "texture"}, {"file", "x"}}},
                       {"Floor", {{"type", "texture"}, {"file", "y"}}},
                       {"aud_DoorOpen", {{"type", "audio"}, {"file", "z"}}}}}};
    std::vector<std::string> errors;
    auto missing = FindMissingAssets({dir / "scenes", dir / "prefabs"}, manifest, errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(missing.size(), 2u);
    // Compared as a set, so the order in which the names are found does not matter. Both come from
    // School.json, so the file check below can use the first entry.
    std::set<std::string> names = {missing[0].name, missing[1].name};
    EXPECT_EQ(names, (std::set<std::string>{"aud_Nope", "Missing2"}));
    EXPECT_NE(missing[0].file.find("School.json"), std::string::npos);

    // The command line exits non-zero when a name is missing and zero when all are present.
    WriteText(dir / "manifest.json", manifest.dump());
    std::string cmd = std::string(ASSETGEN_EXE) + " --check-scenes " + (dir / "scenes").string() +
                      " --manifest " + (dir / "manifest.json").string() + " >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    // Differs from the command above only in the folder. The one reference under prefabs is in the
    // manifest, so the exit code must change to zero.
    std::string ok = std::string(ASSETGEN_EXE) + " --check-scenes " + (dir / "prefabs").string() +
                     " --manifest " + (dir / "manifest.json").string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(ok.c_str()), 0);
    fs::remove_all(dir);
}

TEST(AssetgenCli, PrintsTheSummaryLineAndFailsOnBadContent) {
    fs::path out = TempDir("cli");
    // The filter and the new output folder fix the numbers in the summary at one asset and one
    // rebuilt. The line is expected even with --quiet.
    std::string cmd = std::string(ASSETGEN_EXE) + " --content " + ASSETGEN_FIXTURE + " --out " +
                      out.string() + " --only TinyTexture --quiet > " + (out / "log.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string log;
    ReadFile(out / "log.txt", log);
    EXPECT_NE(log.find("assetgen: 1 assets, 1 rebuilt,"), std::string::npos) << log;
    // The folder named nothing is never created, so this run has no content to read and must fail.
    std::string bad = std::string(ASSETGEN_EXE) + " --content " + (out / "nothing").string() + " --out " +
                      (out / "o").string() + " >/dev/null 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
    fs::remove_all(out);
}
