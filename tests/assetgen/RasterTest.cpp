// The rasterizer and the WAV writer: coverage, outlines, text and round trips.
#include "Raster.h"
#include "Art.h"
#include "Font.h"
#include "Wav.h"

#include <gtest/gtest.h>

using namespace assetgen;

namespace {
// Pixels are four bytes each, row after row, with alpha last: (3, 3) in an 8 wide image is byte (3
// * 8 + 3) * 4 + 3 = 111. There is no range check, so x must stay below w and y inside the image.
uint8_t AlphaAt(const std::vector<uint8_t>& px, int w, int x, int y) {
    return px[(size_t(y) * w + x) * 4 + 3];
}
} // namespace

TEST(Raster, FilledRectCoversWholePixelsAndHalfPixelsHalfway) {
    Canvas c(8, 8, 4);
    Paint p;
    p.color = {1, 0, 0, 1};
    // The rectangle spans x from 2 to 5.5 and y from 2 to 6. Column 5 is therefore half covered,
    // 0.5 * 255 = 127.5, and column 6 is untouched.
    c.Fill({RectPath(2, 2, 3.5, 4, 0)}, p);
    auto px = c.Export();
    EXPECT_EQ(AlphaAt(px, 8, 0, 0), 0);
    EXPECT_EQ(AlphaAt(px, 8, 3, 3), 255);
    EXPECT_EQ(px[(3 * 8 + 3) * 4 + 0], 255);
    EXPECT_NEAR(AlphaAt(px, 8, 5, 3), 128, 2); // x from 5.0 to 5.5
    EXPECT_EQ(AlphaAt(px, 8, 6, 3), 0);
}

TEST(Raster, StrokeOutlinesAShapeWithoutFillingIt) {
    Canvas c(32, 32, 2);
    Paint p;
    p.color = {0, 0, 0, 1};
    c.Stroke({RectPath(4, 4, 24, 24, 0)}, 2, p, true);
    auto px = c.Export();
    // The left edge runs along x = 4, so this pixel lies on the outline, while (16, 16) is twelve
    // pixels away from all four edges.
    EXPECT_GT(AlphaAt(px, 32, 4, 16), 200);
    EXPECT_EQ(AlphaAt(px, 32, 16, 16), 0);
}

TEST(Raster, RecipeWithPaletteGradientAndTurkishTextDraws) {
    FontSet fonts("/usr/share/fonts/truetype/dejavu");
    Status st;
    if (!fonts.Get("bold", st)) GTEST_SKIP() << "DejaVu fonts not installed: " << st.error;
    ArtScope scope;
    scope.palette = {{"ink", "#000000"}};
    Canvas c(128, 64, 2);
    json shapes = json::parse(R"([
        {"t": "rect", "x": 0, "y": 0, "w": 128, "h": 64, "fill": {"linear": [0, 0, 128, 0], "stops": ["#ff0000", "#0000ff"]}},
        {"t": "text", "text": "ĞÜŞİÖÇ", "x": 64, "y": 44, "size": 30, "fill": "ink"}])");
    ASSERT_TRUE(DrawShapes(c, shapes, scope, fonts).ok);
    auto px = c.Export();
    // Both samples sit in row 10, near the ends of the gradient; at x = 2 only about 2 % of the
    // way to blue has passed.
    EXPECT_GT(px[(10 * 128 + 2) * 4 + 0], 200);   // red at the left
    EXPECT_GT(px[(10 * 128 + 125) * 4 + 2], 200); // blue at the right
    // Between red and blue one of the two channels stays near 127 or above, so the background
    // can't be counted here and only the ink can.
    int dark = 0;
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] < 40 && px[i + 1] < 40 && px[i + 2] < 40) ++dark;
    EXPECT_GT(dark, 200) << "the letters should leave black pixels";
}

TEST(Raster, BadShapesAreErrorsNotCrashes) {
    FontSet fonts("/usr/share/fonts/truetype/dejavu");
    ArtScope scope;
    Canvas c(16, 16, 1);
    // In order: an odd number of coordinates, an unknown part, a colour that the empty palette
    // lacks, a shape without a type, an object in place of the list, and a checker with zero-sized
    // cells.
    for (const char* bad : {R"([{"t": "poly", "pts": [1, 2, 3]}])", R"([{"t": "part", "name": "Nope"}])",
                            R"([{"t": "rect", "fill": "teal"}])", R"([{"nott": 1}])", R"({"t": "rect"})",
                            R"([{"t": "checker", "cell": 0, "w": 4, "h": 4, "colors": ["#fff", "#000"]}])"}) {
        Status st = DrawShapes(c, json::parse(bad), scope, fonts);
        EXPECT_FALSE(st.ok) << bad;
        EXPECT_FALSE(st.error.empty());
    }
}

TEST(Wav, RoundTripKeepsSamplesAndLength) {
    Sound s;
    s.sampleRate = 22050;
    s.channels = 2;
    // The 2000 values are interleaved stereo, so they make 1000 frames, which is the number the
    // length check divides by the rate.
    for (int i = 0; i < 2000; ++i) s.samples.push_back(float(i % 100) / 100.0f - 0.5f);
    // The process id keeps test runs at the same time from writing over each other's file.
    fs::path p = fs::temp_directory_path() / ("assetgen_wav_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(WriteWav(p, s).ok);
    Sound r;
    ASSERT_TRUE(ReadWav(p, r).ok);
    EXPECT_EQ(r.sampleRate, 22050);
    EXPECT_EQ(r.channels, 2);
    ASSERT_EQ(r.samples.size(), s.samples.size());
    EXPECT_NEAR(r.samples[150], s.samples[150], 1e-4);
    EXPECT_NEAR(r.Length(), 1000.0 / 22050, 1e-9);
    fs::remove(p);
    EXPECT_FALSE(ReadWav(p, r).ok);
}
