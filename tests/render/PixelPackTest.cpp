// Packing RGBA8 pixels to 5-6-5 for the driver: channel places, rounding and the opacity check.
#include "engine/render/PixelPack.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(PixelPack, ChannelsLandInTheirBitsRoundedToTheNearestStep) {
    struct Case {
        uint8_t r, g, b;
        uint16_t packed;
    };
    // Steps are v * 31 / 255 for red and blue and v * 63 / 255 for green. Red 4 gives 0.49 and
    // drops to 0, while 5 gives 0.61 and becomes 1; green 2 and 3 straddle the same midpoint.
    const Case cases[] = {
        {0, 0, 0, 0x0000},   {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800},
        {0, 255, 0, 0x07E0}, {0, 0, 255, 0x001F},     {4, 2, 4, 0x0000},
        {5, 3, 5, 0x0821},   {128, 128, 128, 0x8410}, {200, 120, 40, 0xC3C5},
    };
    for (const Case& c : cases) {
        // The alpha of 17 must leave no trace in the packed value.
        const uint8_t px[4] = {c.r, c.g, c.b, 17};
        EXPECT_EQ(PackRgb565(px, 1).at(0), c.packed) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    EXPECT_TRUE(PackRgb565(nullptr, 0).empty());
}

TEST(PixelPack, OpaqueOnlyWhenEveryAlphaIsFull) {
    uint8_t px[12] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    EXPECT_TRUE(AllOpaque(px, 3));
    px[11] = 254;
    EXPECT_FALSE(AllOpaque(px, 3));
    EXPECT_TRUE(AllOpaque(px, 2)) << "only the pixels asked about count";
    EXPECT_TRUE(AllOpaque(px, 0));
}

} // namespace
