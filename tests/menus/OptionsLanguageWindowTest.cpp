// The Options, Controls, Display and Comfort pages drawn in a real window from the real main menu, in
// English and in Turkish, at 1280x720 and 800x600: every label of a page fits its rectangle (a
// button's or toggle's label inside its button), and the page's own texts are the table's in the
// language shown. Frames go to build/screens/ for a look.
#include "MenuWindowTest.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/LocalizedText.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Case {
    int w, h;
    Language language;
};

class OptionsLanguageWindow : public vtest::MenuWindowTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        OpenMenu(GetParam().w, GetParam().h, [this] { Strings::SetCurrent(GetParam().language); });
    }
    void Open(const std::string& page) {
        for (const char* p : {"Options", "Controls", "Display", "Comfort"})
            if (GameObject* go = f_->FindAny(p)) go->SetActive(false);
        GameObject* go = f_->FindAny(page);
        ASSERT_NE(go, nullptr) << page;
        go->SetActive(true);
        f_->Step(3);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        StepAndRead(rgba, w, h, kShots,
                    "lang_" + std::string(Strings::Code(GetParam().language)) + "_" + page + "_" +
                        std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
    }
    void ClickOn(const std::string& name) {
        GameObject* go = f_->FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        f_->input().SetMousePosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        f_->Step();
        f_->Click();
        f_->input().SetMousePosition({2, 2});
        f_->Step(3);
    }
    /// Every shown label of `page` needs no more room than its rectangle gives, and a localized one
    /// shows its key's text in the language of the case.
    void ExpectLabelsFit(const std::string& page, int minLocalized = 4) {
        GameObject* root = f_->FindAny(page);
        ASSERT_NE(root, nullptr);
        int localized = 0;
        for (Text* t : root->GetComponentsInChildren<Text>(false)) {
            if (t->text.empty()) continue;
            const std::string where = t->gameObject().name + " on " + page + ": \"" + t->text + "\"";
            const Vector2 need = t->layout().preferredSize;
            const auto* rt = t->gameObject().GetComponent<RectTransform>();
            ASSERT_NE(rt, nullptr) << where;
            EXPECT_LE(need.x, rt->rect().width + 1) << where;
            EXPECT_LE(need.y, rt->rect().height + 1) << where;
            if (auto* l = t->gameObject().GetComponent<LocalizedText>()) {
                ++localized;
                EXPECT_EQ(t->text, Strings::Get(l->key, GetParam().language)) << where;
                EXPECT_FALSE(t->raycastTarget) << where << " would take its button's clicks";
            }
        }
        EXPECT_GE(localized, minLocalized) << page;
    }
};

} // namespace

TEST_P(OptionsLanguageWindow, EveryLabelOfTheNewPagesFitsInTheLanguageShown) {
    for (const char* page : {"Options", "Controls", "Display", "Comfort"}) {
        SCOPED_TRACE(page);
        Open(page);
        if (HasFatalFailure()) return;
        ExpectLabelsFit(page);
    }
    // The question over the controls page: Run's second key set to Look Behind's Space.
    Open("Controls");
    if (HasFatalFailure()) return;
    std::string run;
    for (int i = 0; i < 40 && run.empty(); ++i) {
        const std::string row = "Controls Row " + std::to_string(i);
        GameObject* label = f_->FindAny(row + " Label");
        if (!label) break;
        if (label->GetComponent<Text>()->text == Strings::Get("controls.action.run")) run = row;
    }
    ASSERT_FALSE(run.empty()) << "no row for Run";
    ClickOn(run + " Slot 1");
    ASSERT_TRUE(f_->FindAny("Controls Prompt")->activeInHierarchy());
    ExpectLabelsFit("Controls Prompt", 0);
    f_->input().Hold("space");
    f_->Step(2);
    f_->input().Release("space");
    f_->Step(2);
    ASSERT_TRUE(f_->FindAny("Controls Conflict")->activeInHierarchy());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    StepAndRead(rgba, w, h, kShots,
                "lang_" + std::string(Strings::Code(GetParam().language)) + "_Controls_conflict_" +
                    std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
    ExpectLabelsFit("Controls Conflict", 2);
    ClickOn("Controls Conflict No");
    EXPECT_EQ(f_->FindAny("Controls Status")->GetComponent<Text>()->text, Strings::Get("controls.cancelled"));
}

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, OptionsLanguageWindow,
                         ::testing::Values(Case{1280, 720, Language::English},
                                           Case{1280, 720, Language::Turkish},
                                           Case{800, 600, Language::English},
                                           Case{800, 600, Language::Turkish}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "_" +
                                    Strings::Code(info.param.language);
                         });
