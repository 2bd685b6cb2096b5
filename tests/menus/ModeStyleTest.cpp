// Start buttons, style buttons, the style carousel, the chalkboard label and the unlockable toggle,
// on the headless fixture with an in-memory scene for each target.
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/menus/StartButton.h"
#include "src/menus/StyleButton.h"
#include "src/menus/StyleChalkText.h"
#include "src/menus/StyleSelectController.h"
#include "src/menus/StyleToggleScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using Mode = StartButton::Mode;

namespace {

// A test adds its widget with Add, sets its fields, calls it, then uses Settle before it reads the
// active scene. It starts in MenuTest, so staying there means nothing was loaded. A scene that a
// test expects to land in has to be in the constructor's list.
struct Menu {
    vtest::Fixture f;
    Menu() {
        // The last but one scene is spelled with a dotless ı, while the enumerator
        // TirvninTaKendisi has a plain i. The two spellings are different strings and must not be
        // swapped.
        for (const char* s : {"MenuTest", "School", "TirvnınTaKendisi", "Sakin"})
            f.AddScene(s, vtest::Fixture::EmptyScene());
        // A constructor cannot use gtest's ASSERT macros, so a failed load is recorded here and
        // the test still runs on.
        EXPECT_TRUE(f.LoadScene("MenuTest"));
    }
    // Makes a new object for each call and steps no frame, so the caller can set the component's
    // fields before the next Step.
    template <class T> T* Add(const std::string& name = "Widget") {
        return f.Create(name)->AddComponent<T>();
    }
    /// Frames until a background load lands; it reads on a worker thread, so this waits real time
    /// (two seconds at most when a load is expected, a tenth when none is).
    void Settle(bool expectLoad = true) {
        // The wait ends on a change of the active scene's name, so a load of the scene already
        // active would not be noticed. It does not say which scene landed; the caller checks that.
        // 400 tries of 5 ms are the two seconds, 20 are the tenth.
        const std::string before = ActiveSceneName();
        f.StepUntilLanded([&] { return ActiveSceneName() != before; }, expectLoad ? 400 : 20, 5);
    }
};

} // namespace

TEST(StartButton, EveryModeStoresItsKeyLogsItsLineAndLoadsItsScene) {
    struct Case {
        Mode mode;
        const char* key;
        const char* line;
    };
    // The stored keys are not simply the enumerators in lower case: BossFight stores "boss" and
    // TirvninTaKendisi stores "tirvtakendisi". The table therefore spells out each one.
    const Case cases[] = {
        {Mode::Story, "story", "Buton Çalıştı: Story modu seçildi."},
        {Mode::SakinMod, "sakin", "Buton Çalıştı: SakinMod seçildi."},
        {Mode::KaranlıkMod, "karanlik", "Buton Çalıştı: KaranlıkMod seçildi."},
        {Mode::BossFight, "boss", "Buton Çalıştı: BossFight modu seçildi."},
        {Mode::TirvninTaKendisi, "tirvtakendisi", "Buton Çalıştı: Tirvnın Ta Kendisi seçildi!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new Menu for each case, because the case before it has left MenuTest for School and
        // Settle needs a change of scene to see.
        Menu m;
        auto* b = m.Add<StartButton>();
        b->currentMode = c.mode;
        b->sceneName = "School";
        b->StartGame();
        // Read before any frame is stepped: the mode has to be stored by StartGame itself, not
        // once the scene lands.
        EXPECT_EQ(Prefs::GetString("CurrentMode"), c.key);
        EXPECT_TRUE(m.f.LogContains(c.line, LogLevel::Info));
        EXPECT_TRUE(m.f.LogContains("Yüklenen Sahne: School"));
        m.Settle();
        EXPECT_EQ(ActiveSceneName(), "School");
    }
}

TEST(StartButton, SceneNameRules) {
    struct Case {
        Mode mode;
        const char* sceneName;
        const char* loads; ///< empty: stays in the menu with the error line
    };
    // An empty name falls back to a scene only for TirvninTaKendisi. Otherwise the folders go,
    // with either kind of slash, and then the last extension: "Assets/Scenes/Sakin.unity" becomes
    // "Sakin.unity" and then "Sakin".
    const Case cases[] = {
        {Mode::TirvninTaKendisi, "", "TirvnınTaKendisi"},
        {Mode::Story, "", ""},
        {Mode::SakinMod, "", ""},
        {Mode::SakinMod, "Assets/Scenes/Sakin.unity", "Sakin"},
        {Mode::Story, "Scenes\\School", "School"},
        {Mode::Story, "School.v2.scene", ""}, // "School.v2" is no scene: the loader says so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneName);
        Menu m;
        auto* b = m.Add<StartButton>();
        b->currentMode = c.mode;
        b->sceneName = c.sceneName;
        b->StartGame();
        // The first character of an empty string is 0, so the cases that load nothing take the
        // short wait.
        m.Settle(*c.loads != 0);
        EXPECT_EQ(Prefs::GetString("CurrentMode"), std::string(StartButton::ModeKey(c.mode)))
            << "the mode is stored whether or not a scene loads";
        // "School.v2.scene" also stays in the menu, but it does name a scene, so this error line
        // must be absent there.
        const bool noName = std::string(c.sceneName).empty() && c.mode != Mode::TirvninTaKendisi;
        EXPECT_EQ(m.f.LogContains("Hata: Bu buton için herhangi bir sahne seçilmemiş!", LogLevel::Error),
                  noName);
        EXPECT_EQ(ActiveSceneName(), std::string(*c.loads ? c.loads : "MenuTest"));
    }
    // The case above only shows that nothing loaded; this pins the name itself, with just the last
    // extension cut.
    EXPECT_EQ(StartButton::SceneFileName("School.v2.scene"), "School.v2");
}

TEST(StartButton, ModeOutsideTheTableLeavesTheKeyDeletedAndIsStillFlushed) {
    Menu m;
    // An older mode is put on disk first. Without it the missing key would prove nothing, and the
    // reopened file below would still hold "boss" if the deletion had stayed in memory.
    Prefs::SetString("CurrentMode", "boss");
    Prefs::Save();
    auto* b = m.Add<StartButton>();
    // 7 matches none of the modes in the table of the first test.
    b->currentMode = static_cast<Mode>(7);
    b->sceneName = "School";
    b->StartGame();
    EXPECT_FALSE(Prefs::HasKey("CurrentMode"));
    // Flushed: a fresh read of the file has no mode either.
    Prefs::Open(Prefs::path());
    EXPECT_FALSE(Prefs::HasKey("CurrentMode"));
}

TEST(StyleButton, StoresTheLowerCaseNameAndLoadsOnlyWhenATargetIsNamed) {
    Menu m;
    auto* b = m.Add<StyleButton>();
    // The dotless ı survives the lower-casing here, while StartButton stores "karanlik" for its
    // mode of the same name. Code that reads CurrentStyle cannot reuse the CurrentMode spelling.
    const std::pair<StyleButton::Style, const char*> cases[] = {
        {StyleButton::Style::Classic, "classic"},
        {StyleButton::Style::KaranlıkMod, "karanlıkmod"},
        {StyleButton::Style::Glitch, "glitch"},
        {StyleButton::Style::Boss, "boss"}};
    for (auto [style, key] : cases) {
        b->currentStyle = style;
        b->SetStyle();
        EXPECT_EQ(Prefs::GetString("CurrentStyle"), key);
    }
    // targetScene has not been set yet, so none of the four calls above may change the scene.
    m.Settle(false);
    EXPECT_EQ(ActiveSceneName(), "MenuTest");
    b->targetScene = "School";
    b->SetStyle();
    m.Settle();
    EXPECT_EQ(ActiveSceneName(), "School");
}

TEST(StyleSelect, StartsOnTheStoredStyleOrFallsBackAndOverwrites) {
    // "classic" is a style that StyleButton stores but the carousel does not offer, so it falls
    // back to index 0 and the store is overwritten with "normal".
    const std::tuple<const char*, int, const char*> cases[] = {
        {nullptr, 0, "normal"}, {"normal", 0, "normal"}, {"glitch", 1, "glitch"}, {"classic", 0, "normal"}};
    for (auto [stored, index, after] : cases) {
        SCOPED_TRACE(stored ? stored : "(none)");
        Menu m;
        if (stored) Prefs::SetString("CurrentStyle", stored);
        auto* s = m.Add<StyleSelectController>();
        // The stored style is set before the component exists, and one frame is enough for the
        // carousel to take it up.
        m.f.Step();
        EXPECT_EQ(s->currentIndex, index);
        EXPECT_EQ(Prefs::GetString("CurrentStyle"), after);
    }
}

TEST(StyleSelect, NextAndPrevWrapAndFlushEveryStep) {
    Menu m;
    auto* s = m.Add<StyleSelectController>();
    m.f.Step();
    // With two styles the index goes 0, 1 and back to 0 by NextStyle, then PrevStyle wraps from 0
    // to 1.
    s->NextStyle();
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "glitch");
    s->NextStyle();
    EXPECT_EQ(s->currentIndex, 0);
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "normal");
    s->PrevStyle();
    EXPECT_EQ(s->currentIndex, 1);
    // Opening the store again reads the file, so the next check sees what was flushed and not what
    // is in memory.
    Prefs::Open(Prefs::path());
    EXPECT_EQ(Prefs::GetString("CurrentStyle"), "glitch") << "each step is on disk";

    GameObject* p1 = m.f.Create("Page 1");
    GameObject* p2 = m.f.Create("Page 2");
    p1->SetActive(false);
    // Called once with neither panel set, which must be harmless, then again with both. Page 1
    // starts hidden so that the switch shows.
    s->BackToStyleSelect1();
    s->styleSelectPanel = p1;
    s->styleSelect2Panel = p2;
    s->BackToStyleSelect1();
    EXPECT_TRUE(p1->activeSelf());
    EXPECT_FALSE(p2->activeSelf());
}

TEST(StyleChalkText, NamesClassicAndGlitchAndLeavesOtherStylesAlone) {
    // Only "glitch" depends on NullDefeated: 0 gives "NULL", 1 gives "Glitch Style". The last
    // three styles must keep the text that was there.
    const std::tuple<const char*, int, const char*> cases[] = {
        {"classic", 0, "Classic Style"}, {"glitch", 0, "NULL"}, {"glitch", 1, "Glitch Style"},
        {"normal", 1, "before"},         {"boss", 0, "before"}, {"karanlıkmod", 0, "before"},
    };
    for (auto [style, nullDefeated, shown] : cases) {
        SCOPED_TRACE(std::string(style) + " " + std::to_string(nullDefeated));
        Menu m;
        Prefs::SetString("CurrentStyle", style);
        Prefs::SetInt("NullDefeated", nullDefeated);
        GameObject* go = m.f.Create("Chalk");
        auto* text = go->AddComponent<Text>();
        // A text that is not empty tells a label left alone from one that was cleared.
        text->text = "before";
        auto* chalk = go->AddComponent<StyleChalkText>();
        chalk->StyleText = text;
        m.f.Step();
        EXPECT_EQ(text->text, shown);
    }
}

TEST(StyleChalkText, FollowsTheStoreEveryFrame) {
    Menu m;
    Prefs::SetString("CurrentStyle", "glitch");
    GameObject* go = m.f.Create("Chalk");
    auto* text = go->AddComponent<Text>();
    go->AddComponent<StyleChalkText>()->StyleText = text;
    m.f.Step();
    EXPECT_EQ(text->text, "NULL");
    // The same component has to pick this up on its next frame; a value read only once at the
    // start would leave "NULL" on the board.
    Prefs::SetInt("NullDefeated", 1);
    m.f.Step();
    EXPECT_EQ(text->text, "Glitch Style");
}

namespace {

// A label and a toggle wired to one StyleToggleScript. Passing false delays Build, so a test can
// store preferences before the script exists and loads them.
struct ToggleRig {
    Menu m;
    Text* label = nullptr;
    Toggle* toggle = nullptr;
    StyleToggleScript* script = nullptr;
    explicit ToggleRig(bool build = true) {
        if (build) Build();
    }
    void Build() {
        label = m.f.Create("Lock Label")->AddComponent<Text>();
        GameObject* tg = m.f.Create("Free Run Toggle");
        toggle = tg->AddComponent<Toggle>();
        // The toggle starts hidden and the label shown, which is the locked look, so an unlocked
        // script has to change both.
        tg->SetActive(false);
        script = m.Add<StyleToggleScript>("Style Toggle");
        script->instructionsText = label;
        script->setting = toggle;
        // This word ends up in the locked message: "Beat Classic Story Mode to unlock!".
        script->StyleRequirement = "Classic";
        script->playerPrefRequirement = "ClassicWon";
        script->playerPref = "FreeRun";
    }
};

} // namespace

TEST(StyleToggle, LockedShowsWhatToBeatAndStillWritesItsLoadedState) {
    // Only a stored 1 loads as on. The state is written back as 0 or 1, so 5 loads as off and
    // becomes 0.
    for (auto [stored, written] : {std::pair{1, 1}, {0, 0}, {5, 0}}) {
        SCOPED_TRACE(stored);
        ToggleRig r(false);
        Prefs::SetInt("FreeRun", stored);
        r.Build();
        r.m.f.Step(3);
        EXPECT_EQ(r.label->text, "Beat Classic Story Mode to unlock!");
        EXPECT_TRUE(r.label->gameObject().activeSelf());
        EXPECT_FALSE(r.toggle->gameObject().activeSelf());
        EXPECT_EQ(Prefs::GetInt("FreeRun"), written);
    }
}

TEST(StyleToggle, UnlockedAfterAWonStoryRunShowsTheToggleAndStoresItsState) {
    for (int won : {1, 2}) {
        SCOPED_TRACE(won);
        ToggleRig r(false);
        Prefs::SetInt("ClassicWon", won);
        r.Build();
        r.m.f.Step();
        const bool unlocked = won == 1; // exactly 1 unlocks
        EXPECT_EQ(r.toggle->gameObject().activeSelf(), unlocked);
        EXPECT_EQ(r.label->gameObject().activeSelf(), !unlocked);
        // Done for both values of won: with 2 the toggle stays hidden, yet its state still has to
        // reach the store.
        r.toggle->SetIsOn(true);
        r.m.f.Step();
        EXPECT_EQ(Prefs::GetInt("FreeRun"), 1);
        r.toggle->SetIsOn(false);
        r.m.f.Step();
        EXPECT_EQ(Prefs::GetInt("FreeRun"), 0);
    }
}
