// The "Language & Captions" page drawn in a real window from the real main menu, at 1280x720 and
// 800x600: the options page's button opens it, its title and toggles are on screen, a click on
// Turkish turns every label of the menu Turkish at once (no restart) and stores the choice, the
// captions toggle switches captions off, and Back and the Cancel key return to the options page.
// The frames go to build/screens/ for a look.
#include "MenuWindowTest.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/InputNames.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Size {
    int w, h;
};

class LanguageWindow : public vtest::MenuWindowTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        OpenMenu(GetParam().w, GetParam().h, [] { Prefs::SetString(PrefKeys::Language, "en"); });
    }
    std::string Shot(const std::string& name) const {
        return name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    }
    void Grab(const std::string& shot = "") {
        StepAndRead(rgba_, w_, h_, kShots, shot.empty() ? "" : Shot(shot));
    }
    /// The object (active or not) of that name under `page`.
    GameObject* Under(const std::string& page, const std::string& name) {
        GameObject* p = f_->FindAny(page);
        if (!p) return nullptr;
        for (RectTransform* t : p->GetComponentsInChildren<RectTransform>(true))
            if (t->gameObject().name == name) return &t->gameObject();
        return nullptr;
    }
    void ClickOn(GameObject* go) {
        ASSERT_NE(go, nullptr);
        f_->input().SetMousePosition(Centre(go));
        f_->Step();
        f_->Click();
        f_->input().SetMousePosition({5, Screen::height() / 2.0f});
        f_->Step(6);
    }
    /// Pixels of the label's rectangle close to the label's colour: it is drawn and readable.
    int LabelPixels(GameObject* go) {
        if (!go) return 0;
        Text* t = go->GetComponent<Text>();
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        int n = 0;
        for (float y = std::max(0.0f, c[0].y); y < std::min<float>(c[2].y, Screen::height()); y += 1)
            for (float x = std::max(0.0f, c[0].x); x < std::min<float>(c[2].x, Screen::width()); x += 1) {
                const int px = std::clamp(static_cast<int>(x * w_ / Screen::width()), 0, w_ - 1);
                const int py = std::clamp(static_cast<int>(h_ - y * h_ / Screen::height()), 0, h_ - 1);
                const uint8_t* p = &rgba_[(static_cast<size_t>(py) * w_ + px) * 4];
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(p[k] - static_cast<int>(255 * t->color[k]));
                if (d < 60) ++n;
            }
        return n;
    }
    /// The whole label fits on the screen.
    bool OnScreen(GameObject* go) {
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        return c[0].x >= -1 && c[0].y >= -1 && c[2].x <= Screen::width() + 1 &&
               c[2].y <= Screen::height() + 1;
    }
    std::string TextOf(GameObject* go) { return go ? go->GetComponent<Text>()->text : "(none)"; }

    std::vector<uint8_t> rgba_;
    int w_ = 0, h_ = 0;
};

} // namespace

TEST_P(LanguageWindow, ThePageSwitchesTheLanguageLiveAndTurnsCaptionsOff) {
    ClickOn(f_->FindAny("Options Button"));
    GameObject* open = Under("Options", "Language Button");
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(OnScreen(open));
    EXPECT_EQ(TextOf(Under("Language Button", "Label")), "Language & Captions");
    ClickOn(open);
    GameObject* page = f_->FindAny("Language");
    ASSERT_TRUE(page && page->activeInHierarchy());
    EXPECT_FALSE(f_->FindAny("Options")->activeInHierarchy());
    Grab("language_en");
    GameObject* title = Under("Language", "Language Title");
    EXPECT_EQ(TextOf(title), "Language & Captions");
    EXPECT_GT(LabelPixels(title), 200) << "the title is drawn";
    for (const char* name :
         {"Language Turkish", "Language English", "Captions", "Language Back", "Captions Hint"})
        EXPECT_TRUE(OnScreen(Under("Language", name))) << name;

    ClickOn(Under("Language", "Language Turkish"));
    EXPECT_EQ(Prefs::GetString(PrefKeys::Language), "tr");
    Grab("language_tr");
    EXPECT_EQ(TextOf(title), "Dil ve Altyazılar");
    EXPECT_GT(LabelPixels(title), 200);

    EXPECT_TRUE(Prefs::GetInt(PrefKeys::Captions, 1) != 0);
    ClickOn(Under("Language", "Captions"));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Captions, 1), 0);

    ClickOn(Under("Language", "Language Back"));
    EXPECT_TRUE(f_->FindAny("Options")->activeInHierarchy());
    EXPECT_FALSE(page->activeInHierarchy());
    Grab("options_tr");
    EXPECT_EQ(TextOf(Under("Options", "Options Title")), "Ayarlar")
        << "a page hidden at the change follows as it shows";
    EXPECT_GT(LabelPixels(Under("Options", "Options Title")), 200);

    // Opening the page again shows the stored state; Cancel goes back to the options page.
    ClickOn(Under("Options", "Language Button"));
    EXPECT_TRUE(page->activeInHierarchy());
    f_->Step(2);
    EXPECT_EQ(TextOf(title), "Dil ve Altyazılar");
    f_->input().HoldButton(Buttons::Cancel);
    f_->Step();
    f_->input().ReleaseButton(Buttons::Cancel);
    f_->Step(2);
    EXPECT_FALSE(page->activeInHierarchy());
    EXPECT_TRUE(f_->FindAny("Options")->activeInHierarchy());
    ClickOn(Under("Options", "Options Back"));
    EXPECT_EQ(TextOf(Under("Story", "Label")), "Hikâye Modu");
    Grab("menu_tr");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanguageWindow, ::testing::Values(Size{1280, 720}, Size{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });
