// Every screen of a run drawn in a real window from its real scene and built assets: the logo, the
// warning, the menu, the school, the game-over video and picture, and the results. Each frame must
// not be blank, and each screen's key text must be drawn: the pixels of the label's rectangle change
// when the label alone is switched off, and some of them have the label's colour. Pictures and the
// video frame are compared with their own textures. The frames are also written as PNGs into
// build/screens/ for a look.
#include "FixtureWindowTest.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "src/endings/GameOverScript.h"
#include "src/lang/Strings.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 960, kH = 540;

struct Frame {
    std::vector<uint8_t> rgba; // top row first
    int w = 0, h = 0;
    const uint8_t* At(int x, int yFromTop) const {
        return &rgba[(static_cast<size_t>(yFromTop) * w + x) * 4];
    }
};

/// Pixel box in frame coordinates (top row 0).
struct Box {
    int x0, y0, x1, y1;
    int Area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};

int Diff(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class Screens : public vtest::FixtureWindowTest {
protected:
    void SetUp() override {
        OpenWindow(kW, kH);
        if (HasFatalFailure() || IsSkipped()) return;
        std::filesystem::create_directories(kShots);
    }

    void Load(const std::string& scene) {
        ASSERT_TRUE(f_->LoadScene(scene)) << scene;
        f_->Step();
    }
    Frame Grab(const std::string& shot = "") {
        Frame fr;
        StepAndRead(fr.rgba, fr.w, fr.h, kShots, shot);
        return fr;
    }
    /// Not one flat colour: luminance spread and a few distinct colours.
    static void ExpectNotBlank(const Frame& fr, const std::string& what) {
        double sum = 0, sum2 = 0;
        std::vector<bool> seen(4096, false);
        int distinct = 0;
        const int n = fr.w * fr.h;
        for (int i = 0; i < n; ++i) {
            const uint8_t* p = &fr.rgba[static_cast<size_t>(i) * 4];
            const double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            const int q = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            if (!seen[q]) seen[q] = true, ++distinct;
        }
        const double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        EXPECT_GT(sd, 8.0) << what << ": the frame is nearly flat";
        EXPECT_GE(distinct, 12) << what << ": only " << distinct << " colours";
    }
    /// The label's rectangle on screen, clipped to the frame.
    static Box BoxOf(const Graphic& g, const Frame& fr) {
        auto* rt = g.GetComponent<RectTransform>();
        if (!rt) return {0, 0, 0, 0};
        const auto c = rt->GetWorldCorners();
        float xmin = 1e9f, xmax = -1e9f, ymin = 1e9f, ymax = -1e9f;
        for (auto& p : c) {
            xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
        }
        // Screen pixels count from the bottom; frame rows from the top.
        const float sx = static_cast<float>(fr.w) / Screen::width(),
                    sy = static_cast<float>(fr.h) / Screen::height();
        Box b{static_cast<int>(xmin * sx), static_cast<int>(fr.h - ymax * sy), static_cast<int>(xmax * sx),
              static_cast<int>(fr.h - ymin * sy)};
        b.x0 = std::clamp(b.x0, 0, fr.w), b.x1 = std::clamp(b.x1, 0, fr.w);
        b.y0 = std::clamp(b.y0, 0, fr.h), b.y1 = std::clamp(b.y1, 0, fr.h);
        return b;
    }
    Text* FindText(const std::string& part) {
        for (Text* t : FindObjectsOfType<Text>())
            if (t->text.find(part) != std::string::npos && t->isActiveAndEnabled()) return t;
        return nullptr;
    }
    /// The label is drawn: its rectangle changes when it alone is off, and holds its colour.
    void ExpectTextDrawn(const std::string& part, const std::string& what) {
        Text* t = FindText(part);
        ASSERT_NE(t, nullptr) << what << ": no active label with \"" << part << "\"";
        const float savedScale = Time::timeScale;
        Time::timeScale = 0; // hold game-time animations while comparing
        const Frame on = Grab();
        t->SetEnabled(false);
        const Frame off = Grab();
        t->SetEnabled(true);
        Time::timeScale = savedScale;
        const Box b = BoxOf(*t, on);
        ASSERT_GT(b.Area(), 100) << what << ": the label has no room on screen";
        // A see-through label shows its colour blended over what lies behind it.
        const float a = t->color.a;
        int changed = 0, coloured = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) {
                const uint8_t* behind = off.At(x, y);
                uint8_t want[3];
                for (int k = 0; k < 3; ++k)
                    want[k] = static_cast<uint8_t>(std::lround(255 * a * t->color[k] + (1 - a) * behind[k]));
                if (Diff(on.At(x, y), behind) > 60) ++changed;
                if (Diff(on.At(x, y), want) < 90 && Diff(want, behind) > 90) ++coloured;
            }
        EXPECT_GT(changed, b.Area() / 100)
            << what << ": \"" << part << "\" changes " << changed << " of " << b.Area() << " pixels";
        EXPECT_GT(coloured, std::max(5, b.Area() / 1000))
            << what << ": \"" << part << "\" has " << coloured << " pixels of its colour";
    }
    /// The box of the frame shows `tex` stretched over it: mean difference at a grid of points.
    static double MeanDiffToTexture(const Frame& fr, const Box& b, const Texture& tex) {
        if (tex.pixels().empty()) return -1;
        double total = 0;
        int n = 0;
        for (int gy = 1; gy < 12; ++gy)
            for (int gx = 1; gx < 16; ++gx) {
                const int x = b.x0 + (b.x1 - b.x0) * gx / 16, y = b.y0 + (b.y1 - b.y0) * gy / 12;
                const int tx = tex.width() * gx / 16, ty = tex.height() * gy / 12;
                const uint8_t* tp = &tex.pixels()[(static_cast<size_t>(ty) * tex.width() + tx) * 4];
                total += Diff(fr.At(x, y), tp) / 3.0;
                ++n;
            }
        return total / n;
    }

    static constexpr const char* kShots = VORTELAK_SHOTS_DIR;
};

TEST_F(Screens, LogoShowsItsPicture) {
    Load("Logo");
    f_->StepSeconds(1.3); // the logo has faded in
    const Frame fr = Grab("logo");
    ExpectNotBlank(fr, "logo");
    GameObject* logo = f_->Find("Logo");
    ASSERT_NE(logo, nullptr);
    auto* img = logo->GetComponent<RawImage>();
    ASSERT_NE(img, nullptr);
    ASSERT_TRUE(img->texture);
    const double d = MeanDiffToTexture(fr, BoxOf(*img, fr), *img->texture);
    if (d >= 0) {
        EXPECT_LT(d, 40) << "the logo's rectangle does not show the logo";
    }
}

TEST_F(Screens, WarningShowsItsText) {
    Load("Warning");
    f_->StepSeconds(1.5);
    ExpectNotBlank(Grab("warning"), "warning");
    ExpectTextDrawn("This game has scares", "warning");
}

TEST_F(Screens, MenuShowsItsButtons) {
    Load("MainMenu");
    f_->StepSeconds(4);
    ExpectNotBlank(Grab("menu"), "menu");
    ExpectTextDrawn("Story", "menu");
    ExpectTextDrawn("Quit", "menu");
}

TEST_F(Screens, SchoolShowsTheHallAndTheNotebookCounter) {
    Load("School");
    f_->StepSeconds(0.5);
    ExpectNotBlank(Grab("school"), "school");
    ExpectTextDrawn("/16 TirvBooks", "school");
}

TEST_F(Screens, GameOverVideoDrawsItsFramesThenThePictureFollows) {
    Load("GameOver");
    f_->StepSeconds(2.0); // into the caught teacher and the red
    const Frame fr = Grab("gameover-video");
    ExpectNotBlank(fr, "game-over video");
    VideoPlayer* vp = nullptr;
    for (VideoPlayer* v : FindObjectsOfType<VideoPlayer>()) vp = v;
    ASSERT_NE(vp, nullptr);
    ASSERT_TRUE(vp->isPlaying()) << "the built video plays (rebuild the assets if it does not open)";
    ASSERT_TRUE(vp->texture());
    // Kept in shape: a 4:3 picture in the middle of the 16:9 frame.
    const Texture& tex = *vp->texture();
    const int pw = kH * tex.width() / tex.height();
    const Box mid{(kW - pw) / 2, 0, (kW + pw) / 2, kH};
    const double d = MeanDiffToTexture(fr, mid, tex);
    if (d >= 0) {
        EXPECT_LT(d, 30) << "the middle of the screen does not show the video frame";
    }
    ExpectTextDrawn(Strings::Get("screens.skip"), "game-over video");
    EXPECT_TRUE(f_->StepUntil([] { return ActiveSceneName() == "GameOverPicture"; }, 400));
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(Screens, GameOverPictureFillsTheScreenWithItsPicture) {
    Load("GameOverPicture");
    f_->StepSeconds(0.5);
    const Frame fr = Grab("gameover-picture");
    ExpectNotBlank(fr, "game-over picture");
    GameOverScript* s = nullptr;
    for (GameOverScript* g : FindObjectsOfType<GameOverScript>()) s = g;
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->image && s->image->sprite && s->image->sprite->texture);
    const double d = MeanDiffToTexture(fr, {0, 0, kW, kH}, *s->image->sprite->texture);
    if (d >= 0) {
        EXPECT_LT(d, 30) << "the screen does not show the picture";
    }
}

TEST_F(Screens, ResultsWalksOutAndShowsTheWin) {
    Load("Results");
    ExpectNotBlank(Grab("results-start"), "results at the start");
    ExpectTextDrawn(Strings::Get("results.title"), "results");
    f_->StepSeconds(4.3); // the walk is over
    ExpectNotBlank(Grab("results-win"), "results after the walk");
    ExpectTextDrawn("Vay Canına", "results");
    ExpectTextDrawn("One more lap", "results");
}

} // namespace
