// The interface drawn in a real window: a Turkish label, an image and an outlined label, checked
// pixel by pixel.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/GLWindowTest.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Renders canvases in a GL window and judges them by the pixels that come back. Both tests build a
// canvas, a full-size backdrop and a label, call Frame(), then read colours through At(), which
// indexes the pixels, w and h of the base fixture. The label's layout gives glyph boxes in its own
// units and localToScreen() turns them into window pixels, so the searches follow the text
// wherever it landed. Layout and pixels must belong to the same Frame(): after changing a
// component, call it again before checking.
class UiWindow : public GLWindowTest {
protected:
    // Brightest channel sum at a pixel, origin bottom-left.
    const uint8_t* At(int x, int y) const {
        // Coordinates outside the window are pulled to the nearest edge pixel, so a search box
        // that reaches past the border rereads the edge instead of leaving the buffer.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        // Rows are stored top first with four bytes a pixel, so y is flipped: in a window 600
        // high, y = 0 reads row 599. Callers use the first three bytes as red, green and blue.
        return &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    }
};

TEST_F(UiWindow, TurkishLabelAndImageShowWhereLaidOut) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans (install fonts-dejavu-core)";
    GameObject* canvasGo = engine->CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {Screen::width() / 2.0f, Screen::height() / 2.0f}; // twice the size

    GameObject* back = engine->CreateObject("Back", &canvasGo->transform());
    auto* backRt = back->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the image over the whole canvas.
    // The black it gives is what the dark checks below rely on.
    backRt->anchorMin = {0, 0};
    backRt->anchorMax = {1, 1};
    backRt->sizeDelta = {0, 0};
    back->AddComponent<Image>()->color = {0, 0, 0, 1};

    GameObject* red = engine->CreateObject("Red", &canvasGo->transform());
    auto* redRt = red->AddComponent<RectTransform>();
    // Anchors and pivot all sit in the bottom-left corner, so anchoredPosition is the distance
    // from that corner to the square's own corner.
    redRt->anchorMin = redRt->anchorMax = {0, 0};
    redRt->pivot = {0, 0};
    redRt->anchoredPosition = {5, 5};
    redRt->sizeDelta = {20, 20};
    red->AddComponent<Image>()->color = {1, 0, 0, 1};

    GameObject* label = engine->CreateObject("Label", &canvasGo->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->sizeDelta = {300, 60};
    Text* text = label->AddComponent<Text>();
    // Each of these letters takes two bytes in UTF-8, so the text is 25 bytes long but has 12
    // letters and a space.
    text->text = "ŞĞİÇÖÜ ışğçöü";
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    Frame();

    // The red square: 10..50 pixels from the bottom-left corner (canvas scale 2).
    const uint8_t* r = At(30, 30);
    EXPECT_GT(r[0], 200);
    EXPECT_LT(r[1], 40);
    // Ten pixels to the right of the square's edge at 50, where the black backdrop must show.
    const uint8_t* outside = At(60, 30);
    EXPECT_LT(outside[0] + outside[1] + outside[2], 30);

    // Every letter's box holds white ink; the space between the words holds none.
    const TextLayoutResult& layout = text->layout();
    // The space yields no glyph, hence 12 and not 13. This has to be an ASSERT because fixed
    // indices up to 6 are read further down.
    ASSERT_EQ(layout.glyphs.size(), 12u);
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        const LaidGlyph& g = layout.glyphs[i];
        // The fourth component is 1 so that the matrix's translation applies to the corner as well
        // as its scale.
        const Vector4 a = rt->localToScreen() * Vector4(g.min, 0, 1);
        const Vector4 b = rt->localToScreen() * Vector4(g.max, 0, 1);
        int ink = 0;
        for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y)
            for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
                const uint8_t* p = At(x, y);
                // All three channels must be high, so grey antialiased rims don't count as ink.
                if (p[0] > 180 && p[1] > 180 && p[2] > 180) ++ink;
            }
        EXPECT_GE(ink, 8) << "glyph " << i << " of the label shows no ink";
    }
    // Glyph 5 is the last capital and glyph 6 the first small letter. The strip between them is
    // drawn in by 2 units on each side and runs from 2 to 20 units above the baseline, so the rims
    // of the neighbours stay out of it.
    const Vector4 gapA =
        rt->localToScreen() * Vector4(layout.glyphs[5].max.x + 2, layout.lines[0].baseline + 2, 0, 1);
    const Vector4 gapB =
        rt->localToScreen() * Vector4(layout.glyphs[6].min.x - 2, layout.lines[0].baseline + 20, 0, 1);
    for (int x = static_cast<int>(gapA.x); x < static_cast<int>(gapB.x); ++x)
        for (int y = static_cast<int>(gapA.y); y < static_cast<int>(gapB.y); ++y) {
            const uint8_t* p = At(x, y);
            EXPECT_LT(p[0] + p[1] + p[2], 60) << x << "," << y;
        }
    // The dotted capital İ has ink above the top of the plain capitals (its dot).
    const LaidGlyph& dotted = layout.glyphs[2];
    const LaidGlyph& plainS = layout.glyphs[0];
    EXPECT_GT(dotted.max.y, plainS.max.y);
    // A picture is saved for viewing by eye only when the variable names a directory; the checks
    // don't depend on it.
    if (const char* dir = std::getenv("VORTELAK_TEST_SHOTS"))
        gl->SaveScreenshot(std::string(dir) + "/ui_turkish.png");
}

// White letters on a white wall: only the outline makes them show. Around every glyph there is dark
// edge, inside it the white letter still sits on top; without the outline the wall stays plain.
TEST_F(UiWindow, OutlineDrawsADarkEdgeAroundWhiteLettersOnWhite) {
    if (!Fonts::Available(FontFace::Bold)) GTEST_SKIP() << "no DejaVu Sans Bold (install fonts-dejavu-core)";
    GameObject* canvasGo = engine->CreateObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* back = engine->CreateObject("Wall", &canvasGo->transform());
    auto* backRt = back->AddComponent<RectTransform>();
    backRt->anchorMin = {0, 0};
    backRt->anchorMax = {1, 1};
    backRt->sizeDelta = {0, 0};
    back->AddComponent<Image>()->color = {1, 1, 1, 1};

    GameObject* label = engine->CreateObject("Counter", &canvasGo->transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->sizeDelta = {400, 80};
    Text* text = label->AddComponent<Text>();
    text->text = "0/16 TirvBooks";
    text->fontSize = 36;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = {1, 1, 1, 1};
    text->outlineColor = {0.05f, 0.04f, 0.03f, 1};

    // Counts dark and white pixels in a glyph's box widened by margin pixels on each side. Both
    // counters restart at zero on each call, and pixels between the two thresholds add to neither.
    // The outline colour's channels times 255 add up to about 31, well below the limit of 120.
    const auto countInk = [&](const LaidGlyph& g, int margin, int& dark, int& white) {
        const Vector4 a = rt->localToScreen() * Vector4(g.min, 0, 1);
        const Vector4 b = rt->localToScreen() * Vector4(g.max, 0, 1);
        dark = white = 0;
        for (int y = static_cast<int>(a.y) - margin; y <= static_cast<int>(b.y) + margin; ++y)
            for (int x = static_cast<int>(a.x) - margin; x <= static_cast<int>(b.x) + margin; ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] + p[1] + p[2] < 120) ++dark;
                if (p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
            }
    };
    // First pass without an outline, as a control: it shows that any dark pixel in the second pass
    // comes from the outline.
    text->outlineWidth = 0;
    Frame();
    int dark = 0, white = 0;
    for (const LaidGlyph& g : text->layout().glyphs) {
        countInk(g, 3, dark, white);
        EXPECT_EQ(dark, 0) << "no outline: nothing dark on the wall";
    }

    // Only the width changes between the passes. The second Frame() is needed to redraw, and the
    // layout is fetched again after it.
    text->outlineWidth = 3;
    Frame();
    const TextLayoutResult& layout = text->layout();
    // Four glyphs for the counter and nine for the word; the space again has none.
    ASSERT_EQ(layout.glyphs.size(), 13u);
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        countInk(layout.glyphs[i], 3, dark, white);
        EXPECT_GE(dark, 40) << "glyph " << i << " has no dark edge";
        EXPECT_GE(white, 10) << "glyph " << i << " lost its white letter under the edge";
    }
    // The edge stays near the letters: the wall a little beyond the outline is untouched.
    const Vector4 left =
        rt->localToScreen() * Vector4(layout.glyphs[0].min.x - 8, layout.lines[0].baseline + 10, 0, 1);
    const uint8_t* wall = At(static_cast<int>(left.x), static_cast<int>(left.y));
    EXPECT_GT(wall[0] + wall[1] + wall[2], 3 * 240);
    if (const char* dir = std::getenv("VORTELAK_TEST_SHOTS"))
        gl->SaveScreenshot(std::string(dir) + "/ui_outline.png");
}

} // namespace
