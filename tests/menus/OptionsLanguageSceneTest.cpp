// The new option pages in the real main menu follow a change of language live: the texts the pages
// make in code (the controls rows and their keys, the status line, the display values) are made again
// in the other language, like the scene's own labels.
#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

struct Menu {
    vtest::Fixture f;
    WindowMode mode = App::windowMode;
    int cap = App::targetFrameRate;
    Menu() {
        Prefs::SetInt(PrefKeys::OptionsSet, 1);
        Strings::SetCurrent(Language::English);
        EXPECT_TRUE(f.LoadScene("MainMenu"));
        f.StepSeconds(4.1); // the logo overlay
        App::windowMode = WindowMode::Windowed;
        App::targetFrameRate = 0;
    }
    ~Menu() {
        App::windowMode = mode;
        App::targetFrameRate = cap;
    }
    void Show(const char* page) {
        for (const char* p : {"Options", "Controls", "Display", "Comfort"})
            if (GameObject* go = f.FindAny(p)) go->SetActive(false);
        ASSERT_NE(f.FindAny(page), nullptr) << page;
        f.FindAny(page)->SetActive(true);
        f.Step(2);
    }
    /// The text of the object `name` (or of its label) on the menu's canvases.
    std::string TextOf(const std::string& name) {
        for (const char* canvas : {"Options Canvas", "Settings Pages Canvas"}) {
            GameObject* root = f.FindAny(canvas);
            if (!root) continue;
            for (RectTransform* t : root->GetComponentsInChildren<RectTransform>(true))
                if (t->gameObject().name == name)
                    if (Text* text = t->gameObject().GetComponentInChildren<Text>(true)) return text->text;
        }
        return "<missing " + name + ">";
    }
    /// "Controls Row N" whose label reads `label`.
    std::string Row(const std::string& label) {
        for (int i = 0; i < 40; ++i) {
            const std::string row = "Controls Row " + std::to_string(i);
            if (!f.FindAny(row)) break;
            if (TextOf(row + " Label") == label) return row;
        }
        ADD_FAILURE() << "no row reads " << label;
        return "";
    }
};

} // namespace

TEST(OptionsLanguage, TheControlsRowsAndStatusAreMadeAgainInTheOtherLanguage) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Menu m;
    m.Show("Controls");
    const std::string run = m.Row("Run"), pad = m.Row("Look up/down");
    ASSERT_FALSE(run.empty());
    EXPECT_EQ(m.TextOf(run + " Slot 0 Text"), "Left Shift");
    EXPECT_EQ(m.TextOf(pad + " Slot 2 Text"), "Right stick Y");
    EXPECT_EQ(m.TextOf("Controls Title"), "Controls");
    m.f.FindAny("Controls Reset")->GetComponent<Button>()->Press();
    EXPECT_EQ(m.TextOf("Controls Status"), "Defaults restored");

    // Switched while the page is open: the next frame has every row, key and line in Turkish.
    Strings::SetCurrent(Language::Turkish);
    m.f.Step();
    EXPECT_EQ(m.TextOf(run + " Label"), "Koş");
    EXPECT_EQ(m.TextOf(run + " Slot 0 Text"), "Sol Shift");
    EXPECT_EQ(m.TextOf(pad + " Label"), "Dikey bakış");
    EXPECT_EQ(m.TextOf(pad + " Slot 2 Text"), "Sağ çubuk Y");
    EXPECT_EQ(m.TextOf("Controls Status"), "Varsayılanlar geri geldi");
    EXPECT_EQ(m.TextOf("Controls Title"), "Kontroller");
    EXPECT_EQ(m.TextOf("Controls Reset"), "Varsayılana dön");

    // Switched back while the page is hidden: it shows English as it opens again.
    m.Show("Options");
    EXPECT_EQ(m.TextOf("Controls Button"), "Kontroller");
    Strings::SetCurrent(Language::English);
    m.f.Step();
    EXPECT_EQ(m.TextOf("Controls Button"), "Controls");
    m.Show("Controls");
    EXPECT_EQ(m.TextOf(run + " Label"), "Run");
    EXPECT_EQ(m.TextOf(run + " Slot 0 Text"), "Left Shift");
}

TEST(OptionsLanguage, TheDisplayValuesAreMadeAgainInTheOtherLanguage) {
    if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
    Menu m;
    m.Show("Display");
    struct Value {
        const char* button;
        const char* en;
        const char* tr;
    };
    const Value values[] = {
        {"Mode", "Windowed", "Pencere"},         {"Frame Cap", "Off", "Kapalı"},
        {"UI Scale", "Auto", "Otomatik"},        {"VSync", "Vertical Sync", "Dikey Eşitleme"},
        {"Display Title", "Display", "Görüntü"},
    };
    for (const Value& v : values) EXPECT_EQ(m.TextOf(v.button), v.en) << v.button;
    Strings::SetCurrent(Language::Turkish);
    m.f.Step();
    for (const Value& v : values) EXPECT_EQ(m.TextOf(v.button), v.tr) << v.button;
    // A value stepped in Turkish is named in Turkish; numbers read the same in both.
    m.f.FindAny("Mode")->GetComponent<Button>()->Press();
    m.f.FindAny("Frame Cap")->GetComponent<Button>()->Press();
    m.f.Step();
    EXPECT_EQ(m.TextOf("Mode"), "Çerçevesiz");
    EXPECT_EQ(m.TextOf("Frame Cap"), "30 FPS");
    Strings::SetCurrent(Language::English);
    m.f.Step();
    EXPECT_EQ(m.TextOf("Mode"), "Borderless");
}
