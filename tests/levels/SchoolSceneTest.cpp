// The whole school scene: it loads headless without errors, and in a window it shows the HUD and walls.
#include "engine/core/Assets.h"
#include "engine/core/Paths.h"
#include "support/Fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace {

// The manifest stands for the whole asset build: its presence is the one thing checked.
bool HaveAssets() { return std::filesystem::exists(std::string(VORTELAK_TEST_ASSETS) + "/manifest.json"); }

TEST(SchoolScene, LoadsHeadlessWithoutErrors) {
    ASSERT_TRUE(HaveAssets()) << "no built assets in " << VORTELAK_TEST_ASSETS << " (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(10);
    // Each logged error becomes a failure of its own without stopping the test, so one run lists
    // them together. Warnings pass.
    for (const auto& l : f.log())
        if (l.level == engine::LogLevel::Error) ADD_FAILURE() << l.text;
    engine::GameObject* player = f.Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag, "Player");
    EXPECT_EQ(player->layer, 0);
    // After ten frames the player must still be at height 4, neither sunk nor lifted.
    EXPECT_NEAR(player->transform().position().y, 4, 1e-3);
    EXPECT_NE(engine::GameObject::FindWithTag("MainCamera"), nullptr);
    EXPECT_NE(engine::GameObject::FindWithTag("GameController"), nullptr);
    EXPECT_NE(f.Find("Office Trigger"), nullptr);
}

// Pixels lie row by row from the top, three bytes each and without padding. In a picture 1280
// wide, pixel (2, 1) starts at byte (1 * 1280 + 2) * 3 = 3846. at() does no range check, so
// callers must stay within w and h.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    const unsigned char* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool ReadPng(const std::string& path, Image& img) {
    int n = 0;
    // The last argument forces three channels whatever the file holds, which Image::at relies on;
    // n receives the file's own channel count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &img.w, &img.h, &n, 3);
    if (!data) return false;
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 3);
    stbi_image_free(data);
    return true;
}

/// Share of pixels in the box that are near white (text of the counter).
double WhiteShare(const Image& img, int x0, int y0, int x1, int y1) {
    // The far edges are excluded, so the counter's box of 12 to 280 by 8 to 50 has 268 * 42 =
    // 11256 pixels. An empty box gives 0 rather than a division by zero.
    int white = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const unsigned char* p = img.at(x, y);
            white += p[0] > 235 && p[1] > 235 && p[2] > 235;
        }
    return all ? double(white) / all : 0;
}

TEST(SchoolWindow, ScreenshotShowsCounterAndWalls) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the window test needs Xvfb (apt-get install xvfb xauth)";
    ASSERT_TRUE(HaveAssets()) << "no built assets in " << VORTELAK_TEST_ASSETS << " (build the target assets)";
    const std::string out = (std::filesystem::temp_directory_path() / "vortelak_school_test.png").string();
    // A picture left by an earlier run must not pass for this run's result.
    std::filesystem::remove(out);
    // Runs the real program on a virtual 1280x720 display without sound. The fixed seed and frame
    // count keep the picture repeatable, and the size must match the asserts below, as the sampled
    // spots are given in pixels.
    const std::string cmd = std::string("cd \"") + std::filesystem::temp_directory_path().string() +
                            "\" && ALSOFT_DRIVERS=null xvfb-run -a -s \"-screen 0 1280x720x24\" \"" +
                            VORTELAK_PROGRAM + "\" --scene School --seed 1 --frames 5 --screenshot \"" + out +
                            "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Image img;
    ASSERT_TRUE(ReadPng(out, img)) << "no screenshot at " << out;
    ASSERT_EQ(img.w, 1280);
    ASSERT_EQ(img.h, 720);
    // The counter "0/16 TirvBooks" is white text in the top-left corner; a bare corner has none.
    const double counter = WhiteShare(img, 12, 8, 280, 50);
    EXPECT_GT(counter, 0.08) << "counter text area";
    EXPECT_LT(counter, 0.7) << "counter text area is flat white";
    // Walls: the left and right thirds at eye height show the warm wall paint, not the clear colour.
    int warm = 0, all = 0;
    // 50 rows by 6 columns give 300 samples, of which more than 225 must be warm. Red has to be
    // bright and beat blue by more than 20, so grey, white and blue areas do not count.
    for (int y = 200; y < 300; y += 2)
        for (int x : {40, 120, 200, 1080, 1160, 1240}) {
            const unsigned char* p = img.at(x, y);
            warm += p[0] > 150 && p[0] > p[2] + 20;
            ++all;
        }
    EXPECT_GT(warm, all * 3 / 4) << "walls beside the view";
    // Reached when no assert above has ended the test; after such a failure the picture stays for
    // a look.
    std::filesystem::remove(out);
}

} // namespace
