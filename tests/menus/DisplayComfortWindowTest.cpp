// The Display and Comfort pages drawn in a real window from the real main menu, at 1280x720 and
// 800x600: reached from the Options page, every control inside the screen (also at the largest
// interface size), the value buttons and switches answering a click, and the way back. The frames go
// to build/screens/ for a look.
#include "MenuWindowTest.h"
#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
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

// The window size one run of the tests gets. The suite at the end of the file passes two of them,
// so every test body runs once per size.
struct Size {
    int w, h;
};

// Clicks in these tests change App::windowMode and App::targetFrameRate, which are static and
// outlive a test. The fixture therefore keeps their old values in saved_ and puts them back
// afterwards, so that a later test doesn't start borderless or capped at 30.
class DisplayComfortWindow : public vtest::MenuWindowTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        // Taken before the menu opens, so anything that opening it does to these two values is
        // undone as well.
        saved_ = {App::windowMode, App::targetFrameRate};
        OpenMenu(GetParam().w, GetParam().h);
    }
    void TearDown() override {
        App::windowMode = saved_.first;
        App::targetFrameRate = saved_.second;
        // This override hides the inherited TearDown, so the base clean-up has to be called by
        // hand.
        FixtureWindowTest::TearDown();
    }
    // Adds the window size to the name, so "display" becomes "display_1280x720" and the two runs
    // don't overwrite each other's frames.
    std::string Shot(const std::string& name) const {
        return name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
    }
    // Saves the frame under the sized name and returns its pixels. The width and height are
    // dropped because LabelPixels indexes the buffer by Screen's size, so the two must agree.
    std::vector<uint8_t> Grab(const std::string& shot) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        StepAndRead(rgba, w, h, kShots, Shot(shot));
        return rgba;
    }
    // The pointer arrives one frame before the click, so the control is already under it when
    // pressed. It is then parked near a corner, off the control, and six frames pass before the
    // caller looks at the result.
    void ClickOn(const std::string& name) {
        f_->input().SetMousePosition(Centre(name));
        f_->Step();
        f_->Click();
        f_->input().SetMousePosition({2, 2});
        f_->Step(6);
    }
    /// Every selectable and text of the page lies inside the screen.
    void ExpectAllOnScreen(const std::string& page) {
        GameObject* root = f_->FindAny(page);
        // A fatal failure leaves only this helper; the calling test carries on.
        ASSERT_NE(root, nullptr);
        int checked = 0;
        for (RectTransform* rt : root->GetComponentsInChildren<RectTransform>(false)) {
            GameObject& go = rt->gameObject();
            if (!go.GetComponent<Selectable>() && !go.GetComponent<Text>()) continue;
            // Corner 0 is the lower left and corner 2 the upper right, so these two are enough to
            // bound the rectangle.
            const auto c = rt->GetWorldCorners();
            if (c[2].x - c[0].x < 1) continue; // the selection's parking dummy
            ++checked;
            // Half a unit of slack on each side absorbs rounding in the layout.
            EXPECT_GE(c[0].x, -0.5f) << go.name << " on " << page;
            EXPECT_GE(c[0].y, -0.5f) << go.name << " on " << page;
            EXPECT_LE(c[2].x, Screen::width() + 0.5f) << go.name << " on " << page;
            EXPECT_LE(c[2].y, Screen::height() + 0.5f) << go.name << " on " << page;
        }
        // Without this, a page with nothing to measure would pass. At least nine controls or texts
        // must have been checked.
        EXPECT_GT(checked, 8) << page;
    }
    /// Pixels of the text's rectangle close to its colour: the label is drawn.
    int LabelPixels(const std::vector<uint8_t>& rgba, const std::string& name) {
        GameObject* go = f_->FindAny(name);
        if (!go) return 0;
        Text* t = go->GetComponent<Text>();
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        const int W = Screen::width(), H = Screen::height();
        int n = 0;
        // The rectangle is cut to the screen, which keeps the index below inside the buffer.
        for (int y = std::max(0, int(c[0].y)); y < std::min(H, int(c[2].y)); ++y)
            for (int x = std::max(0, int(c[0].x)); x < std::min(W, int(c[2].x)); ++x) {
                // Screen y counts up from the bottom while the buffer's rows run from the top: at
                // a height of 720, y = 0 reads row 719. Each pixel takes four bytes.
                const uint8_t* p = &rgba[(static_cast<size_t>(H - 1 - y) * W + x) * 4];
                int d = 0;
                // Sums the differences of red, green and blue and ignores alpha. Differences of
                // 20, 20 and 19 make 59 and count as a match; 20, 20 and 20 do not.
                for (int k = 0; k < 3; ++k) d += std::abs(p[k] - static_cast<int>(255 * t->color[k]));
                if (d < 60) ++n;
            }
        return n;
    }
    Text* TextOf(const std::string& name) {
        GameObject* go = f_->FindAny(name);
        return go ? go->GetComponentInChildren<Text>(true) : nullptr;
    }

    // The window mode first, the frame rate target second.
    std::pair<WindowMode, int> saved_{};
};

} // namespace

TEST_P(DisplayComfortWindow, TheDisplayPageShowsItsSettingsAndStepsThem) {
    ClickOn("Options Button");
    ASSERT_TRUE(f_->FindAny("Options")->activeSelf());
    ClickOn("Display Button");
    ASSERT_TRUE(f_->FindAny("Display")->activeSelf());
    EXPECT_FALSE(f_->FindAny("Options")->activeSelf());
    const auto page = Grab("display");
    EXPECT_GT(LabelPixels(page, "Display Title"), 200) << "the title is drawn";
    ExpectAllOnScreen("Display");

    // The steps below count on the page starting in windowed mode, since one click moves to the
    // next value.
    EXPECT_EQ(TextOf("Mode")->text, Strings::Get("display.windowed"));
    ClickOn("Mode");
    EXPECT_EQ(App::windowMode, WindowMode::Borderless);
    // The fallback of -1 is no valid result here, so a key that was never written can't pass for a
    // stored one.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WindowMode, -1), 1);
    EXPECT_EQ(TextOf("Mode")->text, Strings::Get("display.borderless"));
    ClickOn("Frame Cap");
    EXPECT_EQ(App::targetFrameRate, 30);
    EXPECT_EQ(TextOf("Frame Cap")->text, "30 FPS");
    Grab("display_changed");

    ClickOn("Display Back");
    EXPECT_TRUE(f_->FindAny("Options")->activeSelf());
    EXPECT_FALSE(f_->FindAny("Display")->activeSelf());
}

TEST_P(DisplayComfortWindow, TheComfortPageSwitchesAndShowsTheFieldOfViewInDegrees) {
    ClickOn("Options Button");
    ClickOn("Comfort Button");
    ASSERT_TRUE(f_->FindAny("Comfort")->activeSelf());
    const auto page = Grab("comfort");
    EXPECT_GT(LabelPixels(page, "Comfort Title"), 200);
    ExpectAllOnScreen("Comfort");
    // Checks the starting value, so the 100 degrees further down must come from the click on the
    // slider.
    EXPECT_EQ(f_->FindAny("FOV Degrees")->GetComponent<Text>()->text, "60°");

    ClickOn("HUD Shake");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HudShake, -1), 0);
    // The check mark's object stays findable; only its graphic is switched off.
    EXPECT_FALSE(f_->FindAny("HUD Shake Check")->GetComponent<Graphic>()->enabled());
    // A click at the slider's right end: the widest view, shown in degrees.
    const auto c = f_->FindAny("FOV")->GetComponent<RectTransform>()->GetWorldCorners();
    // Two units inside the right edge, so the pointer still hits the slider, and halfway between
    // its bottom and top. The value must reach the full 100 all the same.
    f_->input().SetMousePosition({c[2].x - 2, (c[0].y + c[2].y) / 2});
    f_->Step();
    f_->Click(4);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::CameraFOV, 0), 100.0f);
    EXPECT_EQ(f_->FindAny("FOV Degrees")->GetComponent<Text>()->text, "100°");
    Grab("comfort_changed");

    // Escape goes back to the Options page, as on every page.
    f_->input().HoldButton("Cancel");
    // Cancel is held for exactly one frame, which makes a single press.
    f_->Step();
    f_->input().ReleaseButton("Cancel");
    f_->Step(2);
    EXPECT_TRUE(f_->FindAny("Options")->activeSelf());
    EXPECT_FALSE(f_->FindAny("Comfort")->activeSelf());
}

TEST_P(DisplayComfortWindow, AtTheLargestInterfaceSizeThePagesStillFit) {
    ClickOn("Options Button");
    ClickOn("Display Button");
    for (int i = 0; i < 1; ++i) ClickOn("UI Scale"); // automatic -> extra large
    // Fatal on purpose: if the click had not changed the size, the checks below would only measure
    // the normal layout again.
    ASSERT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 1);
    f_->Step(2);
    Grab("display_xl");
    ExpectAllOnScreen("Display");
    ClickOn("Display Back");
    // The size was chosen on the Display page, so this also shows that it carries over to a page
    // opened later.
    ClickOn("Comfort Button");
    f_->Step(2);
    Grab("comfort_xl");
    ExpectAllOnScreen("Comfort");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DisplayComfortWindow, ::testing::Values(Size{1280, 720}, Size{800, 600}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is written as in "800x600".
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });
