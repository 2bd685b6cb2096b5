// The texts the option pages make in code: a table entry's places filled in each language's order,
// the controls page's input names (the English table says what the input layer says, Turkish has
// its own words, an input neither names falls back to the input layer), the action names.
#include "src/menus/MenuText.h"
#include "engine/core/Paths.h"
#include "engine/input/Rebinding.h"
#include "src/common/InputNames.h"
#include "src/lang/Strings.h"
#include "src/menus/ControlsRows.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(MenuText, PlacesAreFilledInTheOrderOfEachLanguage) {
    vtest::Fixture f;
    Strings::SetCurrent(Language::English);
    const auto conflict = [] {
        return FilledText("controls.conflict",
                          {{"source", "Space"}, {"users", "Look behind, Run"}, {"action", "Use item"}});
    };
    EXPECT_EQ(conflict(), "Space is already used by:\nLook behind, Run\n\nMove it to Use item?");
    Strings::SetCurrent(Language::Turkish);
    EXPECT_EQ(conflict(), "Space zaten kullanılıyor:\nLook behind, Run\n\nUse item için alınsın mı?");
    // A value that holds a place is not filled again; a place without a value stays.
    EXPECT_EQ(FilledText("display.fps", {{"n", "{n}"}}), "{n} FPS");
    EXPECT_EQ(FilledText("display.fps", {}), "{n} FPS");
    EXPECT_EQ(FilledText("display.fps", {{"n", "60"}, {"m", "7"}}), "60 FPS");
}

TEST(MenuText, InputNamesComeFromTheTablesAndElseFromTheInputLayer) {
    vtest::Fixture f;
    Strings::Table en, tr;
    ASSERT_EQ(Strings::LoadTable(vtest::Fixture::contentDir() + "/lang/en.json", en), TableStatus::Ok);
    ASSERT_EQ(Strings::LoadTable(vtest::Fixture::contentDir() + "/lang/tr.json", tr), TableStatus::Ok);
    const std::string prefix = "controls.source.";
    int named = 0;
    for (const auto& [key, text] : en) {
        if (key.rfind(prefix, 0) != 0) continue;
        ++named;
        EXPECT_EQ(text, SourceLabel(key.substr(prefix.size()))) << key;
    }
    EXPECT_GT(named, 30);
    Strings::SetCurrent(Language::Turkish);
    struct Case {
        const char* source;
        const char* tr;
    };
    const Case cases[] = {{"space", "Boşluk"},
                          {"mouse 1", "Sağ fare"},
                          {"gamepad dpup", "Yön yukarı"},
                          {"gamepad lefty -", "Sol çubuk aşağı"},
                          {"w", "W"},
                          {"gamepad leftshoulder", "LB"}, // not in the tables
                          {"f7", "F7"}};
    for (const Case& c : cases) EXPECT_EQ(ControlsSourceLabel(c.source), c.tr) << c.source;
    EXPECT_EQ(ControlsSlotLabel({"space", "gamepad a"}), "Boşluk / Kol A");
    EXPECT_EQ(ControlsActionLabel({Buttons::Run, ActionPart::Button}), "Koş");
    EXPECT_EQ(ControlsActionLabel({"Jump", ActionPart::Button}), "Jump")
        << "an action the game does not know";
    Strings::SetCurrent(Language::English);
    EXPECT_EQ(ControlsActionLabel({Buttons::Run, ActionPart::Button}), "Run");
    EXPECT_EQ(ControlsSlotLabel({}), "\u2014");
}
