/*
 * Follows text from markup and UTF-8 decoding, through glyphs in the font atlas and line layout,
 * to the quads a Text component puts in the draw list. Parsing tests need no font; those that
 * measure or draw glyphs skip when DejaVu Sans is absent. The atlas is static and shared between
 * tests, so the one about its growth resets it at both ends. The last test checks font files
 * before they are loaded, by cutting a real one short.
 */
#include "UiTestSupport.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <fstream>
#include <functional>
#include <iterator>

using namespace uitest;

namespace {

// Turns decoded runs back into UTF-8 so they compare with the narrow literals in the tables.
std::string U8(const std::u32string& s) { return EncodeUtf8(s); }

TEST(RichTextParsing, TagsNestAndUnknownMarkupStays) {
    struct Expect {
        std::string text;
        bool bold, italic, underline, hasColor;
        // Zero means no size tag applies to the run.
        float size;
    };
    struct Case {
        const char* input;
        std::vector<Expect> runs;
    };
    // Styles are independent switches: in "<b>x<i>y</b>z</i>" closing bold leaves italic on, so z
    // is italic only. Markup that cannot be used stays as visible text, closing tag included, as
    // with an unknown colour name or a </b> that nothing opened. Tag names ignore case.
    const Case cases[] = {
        {"plain", {{"plain", false, false, false, false, 0}}},
        {"a<b>b</b>c", {{"a", 0, 0, 0, 0, 0}, {"b", 1, 0, 0, 0, 0}, {"c", 0, 0, 0, 0, 0}}},
        {"<b><i>x</i>y</b>", {{"x", 1, 1, 0, 0, 0}, {"y", 1, 0, 0, 0, 0}}},
        {"<u>alt</u>", {{"alt", 0, 0, 1, 0, 0}}},
        {"<size=30>B</size>k", {{"B", 0, 0, 0, 0, 30}, {"k", 0, 0, 0, 0, 0}}},
        {"<color=#FF0000>r</color>", {{"r", 0, 0, 0, 1, 0}}},
        {"<color=yellow>y</color>", {{"y", 0, 0, 0, 1, 0}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", 0, 0, 0, 0, 0}}},
        {"</b>x", {{"</b>x", 0, 0, 0, 0, 0}}},
        {"<color=nope>x</color>", {{"<color=nope>x</color>", 0, 0, 0, 0, 0}}},
        {"<b>x<i>y</b>z</i>", {{"x", 1, 0, 0, 0, 0}, {"y", 1, 1, 0, 0, 0}, {"z", 0, 1, 0, 0, 0}}},
        {"<B>ş</B>", {{"ş", 1, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        const auto runs = ParseRichText(c.input, true);
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.input;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(U8(runs[i].text), c.runs[i].text) << c.input;
            EXPECT_EQ(runs[i].bold, c.runs[i].bold) << c.input;
            EXPECT_EQ(runs[i].italic, c.runs[i].italic) << c.input;
            EXPECT_EQ(runs[i].underline, c.runs[i].underline) << c.input;
            EXPECT_EQ(runs[i].hasColor, c.runs[i].hasColor) << c.input;
            EXPECT_FLOAT_EQ(runs[i].size, c.runs[i].size) << c.input;
        }
    }
    EXPECT_EQ(ParseRichText("<b>x</b>", true)[0].bold, true);
    // With markup switched off the tags are ordinary characters.
    EXPECT_EQ(U8(ParseRichText("<b>x</b>", false)[0].text), "<b>x</b>");
    Color col;
    // Two hex digits per channel: EB is 235 and 04 is 4. Eight digits add alpha, where 80 is 128;
    // five digits fit no form and are refused.
    ASSERT_TRUE(ParseColor("#FFEB04", col));
    EXPECT_NEAR(col.g, 235 / 255.0f, 1e-6f);
    EXPECT_NEAR(col.b, 4 / 255.0f, 1e-6f);
    ASSERT_TRUE(ParseColor("#00000080", col));
    EXPECT_NEAR(col.a, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(ParseColor("#12345", col));
}

TEST(Utf8, DecodesTurkishAndReplacesDamage) {
    // Each of the twelve letters takes two bytes but must decode to one code point.
    const std::u32string s = DecodeUtf8("ıİşŞğĞçÇöÖüÜ");
    EXPECT_EQ(s.size(), 12u);
    EXPECT_EQ(s[0], U'\u0131');
    EXPECT_EQ(s[1], U'\u0130');
    EXPECT_EQ(EncodeUtf8(s), "ıİşŞğĞçÇöÖüÜ");
    // The literal is split because "\xC3b" would take the b as another hex digit. C3 announces a
    // second byte that never comes: it becomes one replacement character and the b after it must
    // survive. FF cannot occur in UTF-8 at all.
    const std::u32string bad = DecodeUtf8(std::string("a\xC3") + "b\xFF");
    EXPECT_EQ(bad, (std::u32string{U'a', 0xFFFD, U'b', 0xFFFD}));
}

TEST(Glyphs, EveryTurkishLetterHasAGlyph) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans (install fonts-dejavu-core)";
    for (FontFace face : {FontFace::Regular, FontFace::Bold})
        for (char32_t c : DecodeUtf8("ıİşŞğĞçÇöÖüÜ")) {
            const Glyph& g = Fonts::GetGlyph(face, 24, static_cast<uint32_t>(c));
            // Advance and size are checked along with `present`, so a glyph with no area or no
            // width on the line also fails.
            EXPECT_TRUE(g.present) << static_cast<uint32_t>(c);
            EXPECT_GT(g.advance, 0) << static_cast<uint32_t>(c);
            EXPECT_GT(g.size.x, 0) << static_cast<uint32_t>(c);
            EXPECT_GT(g.size.y, 0) << static_cast<uint32_t>(c);
        }
    // The dotted capital İ is taller than I; the dotless ı has no dot above x-height.
    EXPECT_GT(Fonts::GetGlyph(FontFace::Regular, 24, 0x130).size.y,
              Fonts::GetGlyph(FontFace::Regular, 24, 'I').size.y);
    EXPECT_LT(Fonts::GetGlyph(FontFace::Regular, 24, 0x131).size.y,
              Fonts::GetGlyph(FontFace::Regular, 24, 'i').size.y);
    // Glyph coverage lands in the atlas.
    const Glyph& g = Fonts::GetGlyph(FontFace::Regular, 24, 0x15F);
    const auto& px = Fonts::atlas()->pixels();
    const int w = Fonts::atlas()->width();
    int covered = 0;
    for (int y = static_cast<int>(g.uvMin.y * w); y < static_cast<int>(g.uvMax.y * w); ++y)
        for (int x = static_cast<int>(g.uvMin.x * w); x < static_cast<int>(g.uvMax.x * w); ++x)
            covered += px[(static_cast<size_t>(y) * w + x) * 4 + 3] > 128;
    EXPECT_GT(covered, 10);
}

TEST(FontAtlas, StartsSmallGrowsOnceWhenFullThenStartsOver) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans (install fonts-dejavu-core)";
    // Earlier tests may have grown the shared atlas, so its size is known only after a reset.
    Fonts::Reset();
    EXPECT_EQ(Fonts::atlas()->width(), 512);
    // Big glyphs of ever new letters until the atlas has to make room.
    auto fillUntilReset = [] {
        // The generation changes when the atlas makes room, which is what the loop waits for. The
        // cap of 3000 code points ends the loop if that never happens, and the result then says
        // so.
        const uint64_t gen = Fonts::generation();
        for (uint32_t cp = 'A'; cp < 'A' + 3000 && Fonts::generation() == gen; ++cp)
            Fonts::GetGlyph(FontFace::Regular, 150, cp);
        return Fonts::generation() != gen;
    };
    ASSERT_TRUE(fillUntilReset());
    EXPECT_EQ(Fonts::atlas()->width(), 1024);
    EXPECT_EQ(Fonts::atlas()->height(), 1024);
    // A glyph placed after the growth lies inside the new atlas, with its coverage there.
    const Glyph& g = Fonts::GetGlyph(FontFace::Regular, 40, 'W');
    EXPECT_GT(g.uvMax.x, g.uvMin.x);
    EXPECT_LE(g.uvMax.x, 1.0f);
    EXPECT_LE(g.uvMax.y, 1.0f);
    const auto& px = Fonts::atlas()->pixels();
    const int w = 1024;
    int covered = 0;
    for (int y = static_cast<int>(g.uvMin.y * w); y < static_cast<int>(g.uvMax.y * w); ++y)
        for (int x = static_cast<int>(g.uvMin.x * w); x < static_cast<int>(g.uvMax.x * w); ++x)
            covered += px[(static_cast<size_t>(y) * w + x) * 4 + 3] > 128;
    EXPECT_GT(covered, 20);
    // Full at the largest size, it starts over at that size.
    ASSERT_TRUE(fillUntilReset());
    EXPECT_EQ(Fonts::atlas()->width(), 1024);
    // Leaves the small atlas for whatever test comes next.
    Fonts::Reset();
    EXPECT_EQ(Fonts::atlas()->width(), 512);
}

// A skip raised in SetUp keeps the test body from running, so the layout tests below need no check
// of their own.
struct LayoutCase : ::testing::Test {
    void SetUp() override {
        if (!Fonts::Available(FontFace::Regular))
            GTEST_SKIP() << "no DejaVu Sans (install fonts-dejavu-core)";
    }
};

TEST_F(LayoutCase, TurkishLineWrapsAtSpacesAndBreaks) {
    TextSettings s;
    s.fontSize = 20;
    // A rectangle is left, bottom, width, height with y upwards, so the text box has its top at y
    // = 0.
    s.rect = {0, -200, 200, 200};
    const std::string text = "Vay Canına! Sen Gerçek Bir Vortelak'cisin!";
    // The settings are given by position, so the order of the fields matters here. The box is as
    // wide as in `s`, yet these must give a single line running past 200 units.
    const TextLayoutResult one = LayoutText(text, TextSettings{20,
                                                               FontStyle::Normal,
                                                               {1, 1, 1, 1},
                                                               TextAnchor::UpperLeft,
                                                               false,
                                                               true,
                                                               1,
                                                               {0, -200, 200, 200},
                                                               1});
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.missingGlyphs, 0u);
    EXPECT_GT(one.preferredSize.x, 200);
    const TextLayoutResult wrapped = LayoutText(text, s);
    ASSERT_GE(wrapped.lines.size(), 2u);
    // Half a unit of slack allows for rounding in the summed advances.
    for (const LaidLine& l : wrapped.lines) EXPECT_LE(l.width, 200.5f);
    // Wrapping must not drop characters: the display text stays the full input and lines only
    // index into it through `first`.
    EXPECT_EQ(wrapped.displayText, DecodeUtf8(text));
    // Lines start at words.
    for (size_t i = 1; i < wrapped.lines.size(); ++i)
        EXPECT_NE(wrapped.displayText[wrapped.lines[i].first], U' ');
    // Wide enough that the newline is the only reason to break. The second line then starts at the
    // C after it, not at the newline itself.
    s.rect.width = 1000;
    const TextLayoutResult broken = LayoutText("Morvo Vortelak diyo...\nCongratulations! You Win!", s);
    ASSERT_EQ(broken.lines.size(), 2u);
    EXPECT_EQ(broken.displayText[broken.lines[1].first], U'C');
    // y grows upwards, so a later line has a smaller top.
    EXPECT_LT(broken.lines[1].top, broken.lines[0].top);
}

TEST_F(LayoutCase, AlignmentsPlaceLinesInTheBox) {
    // The box runs from -100 to 100 across and from -50 to 50 upwards, centred on the origin; the
    // numbers checked below are its edges and middle.
    const UiRect box{-100, -50, 200, 100};
    struct Case {
        TextAnchor a;
        // 0, 1 and 2 stand for left, centre, right in `col` and for top, middle, bottom in `row`.
        int col, row;
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},
                          {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2},
                          {TextAnchor::UpperRight, 2, 0},
                          {TextAnchor::LowerLeft, 0, 2}};
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 16;
        s.alignment = c.a;
        s.rect = box;
        const TextLayoutResult r = LayoutText("Öğün", s);
        ASSERT_EQ(r.lines.size(), 1u);
        const LaidLine& l = r.lines[0];
        // The line's width and height depend on the font, so only the edge or centre that the
        // alignment pins is compared with the box.
        if (c.col == 0) {
            EXPECT_FLOAT_EQ(l.left, -100);
        }
        if (c.col == 1) {
            EXPECT_NEAR(l.left + l.width * 0.5f, 0, 1e-3);
        }
        if (c.col == 2) {
            EXPECT_NEAR(l.left + l.width, 100, 1e-3);
        }
        if (c.row == 0) {
            EXPECT_FLOAT_EQ(l.top, 50);
        }
        if (c.row == 1) {
            EXPECT_NEAR((l.top + l.bottom) * 0.5f, 0, 1e-3);
        }
        if (c.row == 2) {
            EXPECT_NEAR(l.bottom, -50, 1e-3);
        }
    }
}

TEST_F(LayoutCase, StylesChangeWidthsColoursAndUnderlines) {
    TextSettings s;
    s.fontSize = 20;
    // Far wider than the samples, so wrapping cannot affect the measured widths.
    s.rect = {0, -100, 1000, 100};
    const float plain = LayoutText("Şimşek", s).preferredSize.x;
    s.style = FontStyle::Bold;
    EXPECT_GT(LayoutText("Şimşek", s).preferredSize.x, plain);
    s.style = FontStyle::Normal;
    // The tag replaces the font size of 20, so about twice the width is expected. The bound of 1.8
    // leaves room for advances that do not scale exactly.
    EXPECT_GT(LayoutText("<size=40>Şimşek</size>", s).preferredSize.x, plain * 1.8f);
    const TextLayoutResult colored = LayoutText("a<color=#00FF00>b</color>", s);
    ASSERT_EQ(colored.glyphs.size(), 2u);
    // Text outside the colour tag keeps the colour of the settings, white by default.
    EXPECT_EQ(colored.glyphs[0].color, Color(1, 1, 1, 1));
    EXPECT_EQ(colored.glyphs[1].color, Color(0, 1, 0, 1));
    EXPECT_TRUE(LayoutText("x", s).underlines.empty());
    // One underline for the tagged run, none for the rest. Underlining by style gives a single
    // line under both letters of "xy", not one per glyph.
    EXPECT_EQ(LayoutText("<u>x</u> y", s).underlines.size(), 1u);
    s.style = FontStyle::Underline;
    EXPECT_EQ(LayoutText("xy", s).underlines.size(), 1u);
    s.style = FontStyle::Italic;
    // at() throws if no glyph was laid out, where plain indexing would read past the end.
    EXPECT_TRUE(LayoutText("x", s).glyphs.at(0).italic);
}

TEST_F(UiFixture, TextLabelDrawsGlyphsWithAlpha) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans";
    RectTransform* rt = Rect("Label", {0, 0}, {300, 50});
    Text* t = rt->gameObject().AddComponent<Text>();
    t->text = "Çıkış";
    t->fontSize = 24;
    t->color = {1, 0.92f, 0.02f, 0.5f};
    Frame();
    const DrawList2D& dl = UiSystem::Get()->drawList();
    // Five letters, four vertices each, and no outline quads by default.
    ASSERT_EQ(dl.vertices.size(), 5u * 4u);
    EXPECT_EQ(dl.commands.at(0).texture, Fonts::atlas());
    EXPECT_FLOAT_EQ(dl.vertices[0].color.a, 0.5f);
    // The label is centred on an 800 pixel screen, so it spans 400 - 150 = 250 to 550, with a
    // pixel of slack for glyph edges.
    for (const Vertex2D& v : dl.vertices) {
        EXPECT_GE(v.position.x, 250 - 1);
        EXPECT_LE(v.position.x, 550 + 1);
    }
    // Clearing the text must remove the quads of the previous frame too.
    t->text = "";
    Frame();
    EXPECT_TRUE(UiSystem::Get()->drawList().vertices.empty());
}

TEST_F(UiFixture, TextOutlineDrawsOneGrownGlyphUnderEachGlyph) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans";
    RectTransform* rt = Rect("Label", {0, 0}, {300, 50});
    Text* t = rt->gameObject().AddComponent<Text>();
    t->text = "Ağ";
    t->fontSize = 24;
    t->color = {1, 1, 1, 0.5f};
    t->outlineColor = {0, 0, 0.2f, 0.8f};
    struct Case {
        float width, canvasScale;
        float radiusPixels; ///< how far the edge is solid past the glyph
    };
    // The width is in canvas units, and at most eight pixels.
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {2, 2, 4}, {1.3f, 1, 1.25f}, {12, 1, 8}};
    // Finds the corners of one quad in position and in uv whatever the order of its vertices, by
    // starting from extremes that any real vertex replaces.
    auto box = [](const DrawList2D& dl, size_t quad, Vector2& mn, Vector2& mx, Vector2& uvMin,
                  Vector2& uvMax) {
        mn = uvMin = Vector2(1e9f);
        mx = uvMax = Vector2(-1e9f);
        for (size_t v = quad * 4; v < quad * 4 + 4; ++v) {
            mn = glm::min(mn, dl.vertices[v].position);
            mx = glm::max(mx, dl.vertices[v].position);
            uvMin = glm::min(uvMin, dl.vertices[v].uv);
            uvMax = glm::max(uvMax, dl.vertices[v].uv);
        }
    };
    for (const Case& c : cases) {
        t->outlineWidth = c.width;
        auto* scaler = canvasObject->GetComponent<CanvasScaler>();
        // Cases share one canvas, so the scaler is added in the first round and reused after that.
        if (!scaler) scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = c.canvasScale;
        Frame();
        const DrawList2D& dl = UiSystem::Get()->drawList();
        // The draw list holds the edge quads for both glyphs first, then the glyph quads. Quad g
        // is therefore the edge of quad edgeQuads + g, and with zero width there are no edge quads
        // at all.
        const size_t glyphs = 2, edgeQuads = c.width > 0 ? glyphs : 0;
        ASSERT_EQ(dl.vertices.size(), (edgeQuads + glyphs) * 4) << "width " << c.width;
        // The edge comes first (underneath), in its own colour faded by the label's alpha.
        for (size_t v = 0; v < edgeQuads * 4; ++v) {
            // The label is white, so its colour must not reach the edge, but its alpha does: 0.8 x
            // 0.5 = 0.4.
            EXPECT_FLOAT_EQ(dl.vertices[v].color.b, 0.2f);
            EXPECT_FLOAT_EQ(dl.vertices[v].color.a, 0.8f * 0.5f);
        }
        for (size_t v = edgeQuads * 4; v < dl.vertices.size(); ++v)
            EXPECT_FLOAT_EQ(dl.vertices[v].color.r, 1.0f);
        if (edgeQuads == 0) continue;
        const auto& px = Fonts::atlas()->pixels();
        // Read after Frame(), because drawing new glyphs may enlarge the atlas and change what a
        // uv means in texels.
        const float size = static_cast<float>(Fonts::atlas()->width());
        // Reads the coverage byte of the texel containing `uv`, without filtering. The atlas is
        // taken as square, one size serving for both rows and columns.
        auto alphaAt = [&](Vector2 uv) {
            const int x = static_cast<int>(uv.x * size), y = static_cast<int>(uv.y * size);
            return px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3];
        };
        for (size_t g = 0; g < glyphs; ++g) {
            Vector2 emn, emx, euv0, euv1, gmn, gmx, guv0, guv1;
            box(dl, g, emn, emx, euv0, euv1);
            box(dl, edgeQuads + g, gmn, gmx, guv0, guv1);
            // The grown glyph reaches a pixel past the radius on every side, pixel for pixel in the atlas.
            const float pad = std::ceil(c.radiusPixels + 1);
            EXPECT_NEAR(gmn.x - emn.x, pad, 1e-3f) << "width " << c.width;
            EXPECT_NEAR(emx.x - gmx.x, pad, 1e-3f);
            EXPECT_NEAR(gmn.y - emn.y, pad, 1e-3f);
            EXPECT_NEAR(emx.y - gmx.y, pad, 1e-3f);
            // The uv span in texels equals the quad's width in pixels, so the edge is drawn
            // without stretching.
            EXPECT_NEAR((euv1.x - euv0.x) * size, (emx.x - emn.x), 1e-2f);
            // Wherever the glyph is solid the edge is too, and solid out to the radius: along the row
            // through the glyph's middle, its first solid texel has solid edge `radius` texels before it.
            const int gw = static_cast<int>(std::lround((guv1.x - guv0.x) * size));
            const int gh = static_cast<int>(std::lround((guv1.y - guv0.y) * size));
            const int mid = gh / 2;
            int first = -1;
            // Adding 0.5 samples texel centres, which keeps the lookup off the border between two
            // texels.
            for (int x = 0; x < gw && first < 0; ++x)
                if (alphaAt(guv0 + Vector2(x + 0.5f, mid + 0.5f) / size) == 255) first = x;
            // Without a solid texel in the row, `first` would still be -1 and the offsets below
            // would point at the wrong place.
            ASSERT_GE(first, 0);
            // The edge image has `pad` extra texels on each side, so the glyph's texel (first,
            // mid) sits at (pad + first, pad + mid) in it.
            const Vector2 at = euv0 + Vector2(pad + first + 0.5f, pad + mid + 0.5f) / size;
            EXPECT_EQ(alphaAt(at), 255);
            EXPECT_EQ(alphaAt(at - Vector2(std::floor(c.radiusPixels), 0) / size), 255)
                << "width " << c.width;
            // The corners of the grown box are past the rim: nothing there.
            EXPECT_EQ(alphaAt(euv0 + Vector2(0.5f) / size), 0);
        }
    }
    // The width alone would draw an edge, so only the zero alpha can leave just the two glyph
    // quads.
    t->outlineWidth = 2;
    t->outlineColor.a = 0;
    Frame();
    EXPECT_EQ(UiSystem::Get()->drawList().vertices.size(), 2u * 4u) << "a clear edge draws nothing";
}

} // namespace

// A label that did not change is copied from its last drawing; every change that shows must still
// show on the very next frame.
TEST_F(UiFixture, AnUnchangedLabelDrawsAsBeforeAndEveryChangeShowsAtOnce) {
    if (!Fonts::Available(FontFace::Regular)) GTEST_SKIP() << "no DejaVu Sans";
    RectTransform* rt = Rect("Label", {0, 0}, {300, 50});
    Text* t = rt->gameObject().AddComponent<Text>();
    t->text = "Ağ";
    t->fontSize = 24;
    t->outlineWidth = 1;
    t->outlineColor = {0, 0, 0, 1};
    Frame();
    // A copy, not a reference, since later frames change the draw list and this is the picture
    // they are compared with.
    const std::vector<Vertex2D> first = UiSystem::Get()->drawList().vertices;
    ASSERT_FALSE(first.empty());
    // Compares floats exactly on purpose: an unchanged or restored label must reproduce the same
    // numbers. The sizes are compared first so that b[i] stays in range.
    auto same = [](const std::vector<Vertex2D>& a, const std::vector<Vertex2D>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].uv != b[i].uv || a[i].color != b[i].color)
                return false;
        return true;
    };
    Frame();
    EXPECT_TRUE(same(UiSystem::Get()->drawList().vertices, first)) << "unchanged";
    // Six indices per quad: two edges and two glyphs are 16 vertices, so 16 / 4 x 6 = 24. A copied
    // label must bring its indices along with its vertices.
    EXPECT_EQ(UiSystem::Get()->drawList().indices.size(), first.size() / 4 * 6);

    // `undo` has to restore exactly what `apply` changed, because each row starts from the state
    // the previous one left.
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    // The lambdas capture the label by reference and run later, in the loop. Colour and tint are
    // not set above, so their undo relies on both starting out white. The first row also changes
    // the vertex count; the others keep it, so only the compared values can give them away.
    const Change changes[] = {
        {"text", [&] { t->text = "Ağa"; }, [&] { t->text = "Ağ"; }},
        {"colour",
         [&] {
             t->color = {1, 0, 0, 1};
         },
         [&] {
             t->color = {1, 1, 1, 1};
         }},
        {"tint",
         [&] {
             t->tint = {0.5f, 0.5f, 0.5f, 1};
         },
         [&] {
             t->tint = {1, 1, 1, 1};
         }},
        {"outline colour",
         [&] {
             t->outlineColor = {0, 0, 1, 1};
         },
         [&] {
             t->outlineColor = {0, 0, 0, 1};
         }},
        {"outline width", [&] { t->outlineWidth = 2; }, [&] { t->outlineWidth = 1; }},
        {"place",
         [&] {
             rt->anchoredPosition = {40, 10};
         },
         [&] {
             rt->anchoredPosition = {0, 0};
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        // A single frame between the change and the check: a copy reused for even one frame too
        // long would fail here.
        Frame();
        EXPECT_FALSE(same(UiSystem::Get()->drawList().vertices, first)) << c.what << " shows at once";
        c.undo();
        // Going back must also be noticed, or the picture of the changed label would be kept.
        Frame();
        EXPECT_TRUE(same(UiSystem::Get()->drawList().vertices, first)) << c.what << " undone";
    }
}

TEST(FontFile, ACutOrForeignFileIsRefusedBeforeTheFontReaderSeesIt) {
    std::vector<unsigned char> whole;
    {
        // The block closes the file as soon as its bytes are copied. The path is fixed, so the
        // test skips where the font is installed elsewhere.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        if (!in) GTEST_SKIP() << "no DejaVu Sans (install fonts-dejavu-core)";
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string why;
    // The uncut file has to pass first; otherwise the refusals below would prove nothing.
    EXPECT_TRUE(Fonts::LooksWhole(whole, why)) << why;
    struct Case {
        const char* what;
        size_t keep;
    };
    // A TrueType file opens with a 12 byte header followed by 16 byte table records. Eleven bytes
    // stop just short of the header, and 40 end inside the second record, which runs from 28 to
    // 44. The last two cuts keep the directory whole but lose table data, so they are found only
    // by comparing the tables' extents with the file size.
    const Case cuts[] = {{"empty", 0},
                         {"header only", 11},
                         {"inside the directory", 40},
                         {"half", whole.size() / 2},
                         {"one byte short", whole.size() - 1}};
    for (const Case& c : cuts) {
        std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        // Cleared for each cut so that a reason left from the previous one cannot satisfy the
        // check below.
        why.clear();
        EXPECT_FALSE(Fonts::LooksWhole(cut, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // Twelve bytes, as long as a font header, so the refusal must come from the leading bytes and
    // not from the length. The exact message confirms which check refused it.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    EXPECT_FALSE(Fonts::LooksWhole(png, why));
    EXPECT_EQ(why, "not a TrueType or OpenType font");
}
