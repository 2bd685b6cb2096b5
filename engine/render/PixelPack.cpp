/*
 * Tests whether alpha can be dropped and packs RGBA8 pixels into 16 bits each.
 */
#include "engine/render/PixelPack.h"

namespace engine {

bool AllOpaque(const uint8_t* rgba, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

std::vector<uint16_t> PackRgb565(const uint8_t* rgba, size_t count) {
    std::vector<uint16_t> out(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        // Adding 127 rounds to nearest: red 128 gives (3968 + 127) / 255 = 16, where plain
        // division gives 15.
        const unsigned r = (p[0] * 31u + 127u) / 255u, g = (p[1] * 63u + 127u) / 255u,
                       b = (p[2] * 31u + 127u) / 255u;
        out[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
    return out;
}

} // namespace engine
