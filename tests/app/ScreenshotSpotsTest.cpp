// Runs scripts/screenshots into a scratch folder and checks every spot's picture: written, of its
// window's size, and showing a scene (many colours, dark and light), not a blank frame.
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Paths of the screenshot script and of the program it runs. main sets them before RUN_ALL_TESTS,
// because a test body takes no arguments.
std::string gScript, gProgram;

struct Spot {
    const char* name;
    int w, h;
};

TEST(ScreenshotSpots, EverySpotWritesAFullPictureOfItsWindow) {
    // The process id keeps runs at the same time apart, and the removal below clears what an
    // earlier process with the same id left.
    const fs::path out = fs::temp_directory_path() / ("vortelak-screens-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The log lies beside the folder and not in it, because the shell opens it before the script
    // starts, when the folder has just been removed.
    const std::string cmd = "VORTELAK_BIN='" + gProgram + "' SCREENS_FRAMES=40 '" + gScript + "' '" +
                            out.string() + "' > '" + out.string() + ".txt' 2>&1";
    const int rc = std::system(cmd.c_str());
    // Exit code 3 is how the script reports that Xvfb is missing. WEXITSTATUS means something only
    // after a normal exit, so WIFEXITED is tested first.
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 3) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "the script failed; see " << out << ".txt";

    const Spot spots[] = {
        {"classroom-door", 1280, 720}, {"cafeteria", 1280, 720},       {"office", 1280, 720},
        {"hall-crossing", 1280, 720},  {"pickup-20-units", 1280, 720}, {"hud-800x600", 800, 600},
        {"hud-1920x1080", 1920, 1080}, {"widest-fov", 1280, 720},      {"tall-window", 720, 1280}};
    for (const Spot& s : spots) {
        const fs::path file = out / (std::string(s.name) + ".png");
        auto tex = engine::Texture::Load(file.string());
        ASSERT_TRUE(tex) << file << " is missing or unreadable";
        EXPECT_EQ(tex->width(), s.w) << s.name;
        EXPECT_EQ(tex->height(), s.h) << s.name;
        const auto& px = tex->pixels();
        ASSERT_EQ(px.size(), static_cast<size_t>(s.w) * s.h * 4) << s.name;
        // Every 7th pixel: its brightness spread and how many colours there are.
        std::set<uint32_t> colours;
        double sum = 0, sq = 0;
        size_t n = 0;
        // Each step is 28 bytes, seven RGBA pixels. A 1280x720 picture gives 131658 samples.
        for (size_t i = 0; i + 3 < px.size(); i += 4 * 7) {
            const double lum = 0.3 * px[i] + 0.59 * px[i + 1] + 0.11 * px[i + 2];
            sum += lum;
            sq += lum * lum;
            ++n;
            // Keeps the top five bits of each channel, so near shades count as one colour. For
            // example (255, 128, 7) becomes 31, 16, 0, and the key is 31744 + 512 = 32256.
            colours.insert((uint32_t(px[i]) >> 3) << 10 | (uint32_t(px[i + 1]) >> 3) << 5 | (px[i + 2] >> 3));
        }
        // The spread is the standard deviation, from the mean of the squares less the square of
        // the mean. On an even picture rounding can push that just below zero, which the max keeps
        // out of sqrt.
        const double mean = sum / n, spread = std::sqrt(std::max(0.0, sq / n - mean * mean));
        EXPECT_GT(spread, 20.0) << s.name << ": the picture is nearly one shade";
        EXPECT_GT(colours.size(), 200u) << s.name << ": the picture has too few colours to be the school";
        EXPECT_GT(mean, 25.0) << s.name << ": the picture is black";
    }
    fs::remove_all(out);
    fs::remove(out.string() + ".txt");
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so the program name and the two
    // paths remain.
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshot_spots_test SCRIPT PROGRAM\n");
        return 2;
    }
    gScript = argv[1];
    gProgram = argv[2];
    return RUN_ALL_TESTS();
}
