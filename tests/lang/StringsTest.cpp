// The language: the locale default and the stored choice, labels that follow a change live, the key
// shown where a table lacks it, and string tables that are missing, damaged or partly wrong; the
// two shipped tables hold the same keys.
#include "src/lang/Strings.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/LocalizedText.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks how a language is picked and how text is found for a key, from raw table files up to
// labels in a scene. The tests either ask Strings directly, or make a label with Label and read
// what LocalizedText wrote into its Text. For bad tables, ContentWith writes files into a
// temporary folder, points Paths::content at it and reloads, and TearDown undoes this. The last
// two tests read the shipped content instead and compare it with itself. In a LocaleCase a null
// pointer stands for a variable that isn't set.
struct LocaleCase {
    const char *lcAll, *lcMessages, *lang;
    Language want;
};

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        f_.AddScene("Empty", vtest::Fixture::EmptyScene());
        ASSERT_TRUE(f_.LoadScene("Empty"));
        // No language is stored here, unlike in a test that needs a fixed one: the first test
        // relies on finding no choice in Prefs.
        Strings::Reload();
    }
    void TearDown() override {
        // ContentWith may have moved the content path. It must be put back before the reload, or
        // the tables would be read from the temporary folder again.
        Paths::content = vtest::Fixture::contentDir();
        Strings::Reload();
    }
    /// A label with a LocalizedText of `key`, live in the scene.
    Text* Label(const std::string& key) {
        GameObject* go = f_.Create("Label");
        Text* t = go->AddComponent<Text>();
        go->AddComponent<LocalizedText>()->key = key;
        // The key is set after the component is added, so a frame runs before the caller reads the
        // text.
        f_.Step();
        return t;
    }
    /// A content folder of its own with the given tables (code → file text).
    std::string ContentWith(const std::map<std::string, std::string>& files) {
        const fs::path dir = fs::path(f_.dataDir()) / "content";
        fs::create_directories(dir / "lang");
        // Writes over files of the same name but deletes none, so tables from an earlier call in
        // the same test remain. Each stream closes at once, before the reload.
        for (const auto& [code, body] : files) std::ofstream(dir / "lang" / (code + ".json")) << body;
        Paths::content = dir.string();
        // Drops what was loaded from the previous folder; changing the path comes first so that
        // later lookups read the new one.
        Strings::Reload();
        return dir.string();
    }
    vtest::Fixture f_;
};

} // namespace

TEST_F(StringsTest, TheLocaleDecidesUntilThePlayerChooses) {
    // The first variable that is neither null nor empty decides alone: with "", "en_GB", "tr_TR"
    // the middle one wins and gives English. Only the first two letters count, in either case, so
    // "TR_tr" and even "trk" are Turkish, while "t" is too short and falls to English.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {"", "", "tr_TR.UTF-8", Language::Turkish},
        {nullptr, nullptr, "C.UTF-8", Language::English},
        {"en_US.UTF-8", nullptr, "tr_TR.UTF-8", Language::English}, // LC_ALL first
        {nullptr, "tr_TR", "en_GB", Language::Turkish},             // then LC_MESSAGES
        {"", "en_GB", "tr_TR", Language::English},                  // an empty one is unset
        {nullptr, nullptr, "tr", Language::Turkish},
        {nullptr, nullptr, "TR_tr", Language::Turkish},
        {nullptr, nullptr, "t", Language::English},
        {nullptr, nullptr, "trk", Language::Turkish},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strings::FromLocale(c.lcAll, c.lcMessages, c.lang), c.want)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");

    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Language));
    // Compared with SystemLanguage and not with a fixed language, because the result depends on
    // the machine running the test.
    EXPECT_EQ(Strings::Current(), Strings::SystemLanguage());
    Strings::SetCurrent(Language::Turkish);
    EXPECT_EQ(Prefs::GetString(PrefKeys::Language), "tr");
    EXPECT_EQ(Strings::Current(), Language::Turkish);
    Prefs::SetString(PrefKeys::Language, "de"); // a hand-edited store: the locale decides again
    EXPECT_EQ(Strings::Current(), Strings::SystemLanguage());
}

TEST_F(StringsTest, ALabelFollowsTheLanguageLive) {
    Strings::SetCurrent(Language::English);
    Text* options = Label("menu.options");
    EXPECT_EQ(options->text, "Options");
    Strings::SetCurrent(Language::Turkish);
    f_.Step();
    EXPECT_EQ(options->text, "Ayarlar");

    // A label that was off when the language changed shows the new one as it comes on.
    options->gameObject().SetActive(false);
    Strings::SetCurrent(Language::English);
    options->gameObject().SetActive(true);
    // No frame runs between switching the label on and this check, so it must refresh as it is
    // enabled; a label that stays on is given a frame above.
    EXPECT_EQ(options->text, "Options");
}

TEST_F(StringsTest, AKeyNoTableHoldsShowsItselfAndIsLoggedOnce) {
    Text* t = Label("menu.noSuchLabel");
    EXPECT_EQ(t->text, "menu.noSuchLabel");
    // More frames with the key still missing, to show that the error isn't written again on every
    // one.
    f_.Step(5);
    int lines = 0;
    for (const auto& l : f_.log())
        if (l.text.find("menu.noSuchLabel") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(StringsTest, DamagedOrMissingTablesShowKeysAndTheRestLoads) {
    // Two degrees of damage: the English table has one bad value and loses just that entry, while
    // the Turkish one is cut off and loses them all.
    ContentWith({{"en", R"({"menu.options": "Options", "menu.quit": 7, "menu.about": "About"})"},
                 {"tr", "{ \"menu.options\": \"Ayar"}});
    // The language is passed in, so the current choice has no say in these lookups.
    EXPECT_EQ(Strings::Get("menu.options", Language::English), "Options");
    EXPECT_EQ(Strings::Get("menu.about", Language::English), "About");
    EXPECT_EQ(Strings::Get("menu.quit", Language::English), "menu.quit") << "a number is no text";
    EXPECT_TRUE(f_.LogContains("menu.quit", LogLevel::Error));
    EXPECT_EQ(Strings::Get("menu.options", Language::Turkish), "menu.options");
    EXPECT_TRUE(f_.LogContains("tr.json is damaged", LogLevel::Error));

    Strings::Table t;
    // Called with no tables just to get the folder's path for the direct LoadTable calls.
    const std::string dir = ContentWith({});
    EXPECT_EQ(Strings::LoadTable(dir + "/lang/nowhere.json", t), TableStatus::Missing);
    EXPECT_TRUE(t.empty());
    // Being valid JSON isn't enough: the array and the plain string parse, but a table must be an
    // object, so they count as damaged like the broken texts.
    for (const char* body : {"", "[1, 2]", "\"text\"", "{\"a\": \"b\"", "\xff\xfe{}"}) {
        std::ofstream(dir + "/lang/x.json") << body;
        // Filled beforehand, so an empty table afterwards proves that LoadTable clears old entries
        // even when it fails.
        t = {{"old", "entry"}};
        EXPECT_EQ(Strings::LoadTable(dir + "/lang/x.json", t), TableStatus::Damaged) << body;
        EXPECT_TRUE(t.empty());
    }
    // Labels of a scene with a damaged table show their keys and the frame goes on.
    Strings::SetCurrent(Language::Turkish);
    ContentWith({{"tr", "not json"}});
    EXPECT_EQ(Label("menu.options")->text, "menu.options");
}

TEST_F(StringsTest, TheShippedTablesHoldTheSameKeysAndNoEmptyText) {
    std::set<std::string> keys[2];
    int i = 0;
    for (const char* code : {"en", "tr"}) {
        Strings::Table t;
        ASSERT_EQ(Strings::LoadTable(vtest::Fixture::contentDir() + "/lang/" + code + ".json", t),
                  TableStatus::Ok);
        for (const auto& [k, v] : t) {
            keys[i].insert(k);
            EXPECT_FALSE(v.empty()) << code << " " << k;
        }
        ++i;
    }
    // Compares whole sets, so a key missing from either table fails, whichever side lacks it.
    EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(StringsTest, EveryKeyTheScenesNameIsInBothTables) {
    // Every "key" of a LocalizedText in the scene files.
    std::set<std::string> named;
    for (const auto& e : fs::directory_iterator(vtest::Fixture::contentDir() + "/scenes")) {
        std::ifstream in(e.path());
        // Parsing without exceptions returns a discarded value for bad JSON, which lets the next
        // line name the file.
        const auto doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << e.path();
        // A std::function, because the lambda calls itself by name to go down through nested
        // objects and arrays.
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
            if (j.is_object()) {
                if (j.value("type", "") == "LocalizedText" && j.contains("key"))
                    named.insert(j["key"].get<std::string>());
                for (const auto& [k, v] : j.items()) walk(v);
            } else if (j.is_array()) {
                for (const auto& v : j) walk(v);
            }
        };
        walk(doc);
    }
    // Counts distinct keys; without this floor, a walk that found nothing would pass the loop
    // below.
    EXPECT_GT(named.size(), 40u);
    for (const std::string& k : named)
        for (Language l : {Language::English, Language::Turkish}) EXPECT_TRUE(Strings::Has(k, l)) << k;
}
