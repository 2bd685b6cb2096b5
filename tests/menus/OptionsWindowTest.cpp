// The options and about pages drawn in a real window from the real main menu: each page is more than
// a flat colour, its title and controls are on screen, and a click on a size toggle shows its check
// and moves the others' off; in a small 4:3 window the size and height toggles still fit side by side.
// The frames go to build/screens/ for a look.
#include "MenuWindowTest.h"
#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

struct Frame {
    std::vector<uint8_t> rgba; // top row first
    int w = 0, h = 0;
    const uint8_t* At(int x, int yFromTop) const {
        return &rgba[(static_cast<size_t>(yFromTop) * w + x) * 4];
    }
};

class OptionsWindow : public vtest::MenuWindowTest {
protected:
    void SetUp() override { OpenMenu(w_, h_); }
    Frame Grab(const std::string& shot = "") {
        Frame fr;
        StepAndRead(fr.rgba, fr.w, fr.h, kShots, shot);
        return fr;
    }
    void ClickOn(const std::string& name) {
        f_->input().SetMousePosition(Centre(name));
        f_->Step();
        f_->Click();
        f_->input().SetMousePosition({5, h_ / 2.0f}); // off the controls, so no hover tint remains
        f_->Step(12);
    }
    const uint8_t* PixelAt(const Frame& fr, Vector2 screen) const {
        const int x = std::clamp(static_cast<int>(screen.x * fr.w / Screen::width()), 0, fr.w - 1);
        const int y = std::clamp(static_cast<int>(fr.h - screen.y * fr.h / Screen::height()), 0, fr.h - 1);
        return fr.At(x, y);
    }
    static int Colours(const Frame& fr) {
        std::set<int> seen;
        for (size_t i = 0; i + 3 < fr.rgba.size(); i += 4)
            seen.insert((fr.rgba[i] >> 4) << 8 | (fr.rgba[i + 1] >> 4) << 4 | (fr.rgba[i + 2] >> 4));
        return static_cast<int>(seen.size());
    }
    /// Pixels of the label's rectangle that are close to the label's colour.
    int LabelPixels(const Frame& fr, const std::string& objectName) {
        GameObject* go = f_->FindAny(objectName);
        if (!go) return 0;
        Text* t = go->GetComponent<Text>();
        if (!t) return 0;
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        int n = 0;
        for (float y = c[0].y; y < c[2].y; y += 1)
            for (float x = c[0].x; x < c[2].x; x += 1) {
                const uint8_t* p = PixelAt(fr, {x, y});
                int d = 0;
                for (int k = 0; k < 3; ++k) d += std::abs(p[k] - static_cast<int>(255 * t->color[k]));
                if (d < 60) ++n;
            }
        return n;
    }

    int w_ = kW, h_ = kH;
};

class OptionsSmallWindow : public OptionsWindow {
protected:
    OptionsSmallWindow() {
        w_ = 800;
        h_ = 600;
    }
};

bool IsCheckYellow(const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 130; }

} // namespace

TEST_F(OptionsWindow, TheOptionsPageShowsItsControlsAndAClickMovesTheCheck) {
    const Frame menu = Grab("menu_main");
    ClickOn("Options Button");
    const Frame page = Grab("options");
    EXPECT_GE(Colours(page), 12) << "the options page is nearly flat";
    EXPECT_GT(LabelPixels(page, "Options Title"), 300) << "the page's title is drawn";
    // The page covers the main menu: the story button's place now shows the page's background.
    const Vector2 story = {static_cast<float>(kW) / 2 - 250, static_cast<float>(kH) / 2 + 40};
    EXPECT_GT(std::abs(PixelAt(menu, story)[2] - PixelAt(page, story)[2]), 30);

    const Vector2 autoCheck = Centre("Size Auto Check"), smallCheck = Centre("Size Small Check");
    EXPECT_TRUE(IsCheckYellow(PixelAt(page, autoCheck))) << "automatic size is the default";
    EXPECT_FALSE(IsCheckYellow(PixelAt(page, smallCheck)));
    ClickOn("Size Small");
    const Frame after = Grab("options_small");
    EXPECT_TRUE(IsCheckYellow(PixelAt(after, smallCheck)));
    EXPECT_FALSE(IsCheckYellow(PixelAt(after, autoCheck)));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UiSize, -1), 4);

    ClickOn("Options Back");
    const Frame back = Grab("menu_back");
    EXPECT_LT(std::abs(PixelAt(menu, story)[2] - PixelAt(back, story)[2]), 12) << "the main page shows again";
}

TEST_F(OptionsWindow, TheAboutPageShowsItsListAndScrollsAtTheBottomEdge) {
    ClickOn("About Button");
    const Frame top = Grab("about");
    EXPECT_GE(Colours(top), 12);
    EXPECT_GT(LabelPixels(top, "About Title"), 300);
    f_->input().SetMousePosition({kW / 2.0f, 10});
    f_->StepSeconds(1.0);
    const Frame scrolled = Grab("about_scrolled");
    // The list's text moved: its rectangle differs between the two frames.
    const Vector2 mid = Centre("List");
    int changed = 0;
    for (int dy = -150; dy <= 150; dy += 5)
        for (int dx = -300; dx <= 300; dx += 5) {
            const uint8_t* a = PixelAt(top, {mid.x + dx, mid.y + dy});
            const uint8_t* b = PixelAt(scrolled, {mid.x + dx, mid.y + dy});
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++changed;
        }
    EXPECT_GT(changed, 50) << "the list did not scroll";
}

TEST_F(OptionsSmallWindow, TheSizeAndHeightTogglesFitSideBySideInsideTheScreen) {
    ClickOn("Options Button");
    Grab("options_800x600");
    const std::vector<std::vector<const char*>> rows = {
        {"Size Auto", "Size Extra Large", "Size Large", "Size Medium", "Size Small"},
        {"Height Low", "Height Medium", "Height High"}};
    for (const auto& row : rows) {
        float right = -1;
        for (const char* name : row) {
            GameObject* go = f_->FindAny(name);
            ASSERT_NE(go, nullptr) << name;
            const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
            EXPECT_GE(c[0].x, 0.0f) << name << " runs past the left edge";
            EXPECT_LE(c[2].x, static_cast<float>(w_)) << name << " runs past the right edge";
            EXPECT_GE(c[0].y, 0.0f) << name;
            EXPECT_LE(c[2].y, static_cast<float>(h_)) << name;
            EXPECT_GE(c[0].x, right) << name << " overlaps the toggle before it";
            right = c[2].x;
        }
    }
}
