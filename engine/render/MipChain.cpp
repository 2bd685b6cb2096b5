/*
 * Halves an RGBA8 image with a 2 × 2 box filter, reading two source rows for each output row.
 */
#include "engine/render/MipChain.h"

#include "engine/core/Assert.h"

#include <algorithm>

namespace engine {

std::vector<uint8_t> HalveRgba(const uint8_t* src, int w, int h, int& outW, int& outH) {
    VORTELAK_ASSERT(w > 0 && h > 0, "an image to halve has pixels");
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<uint8_t> out(static_cast<size_t>(outW) * outH * 4);
    const size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < outH; ++y) {
        // A side of 1 has no pair: the block is that one row or column.
        const uint8_t* r0 = src + static_cast<size_t>(std::min(2 * y, h - 1)) * stride;
        // With h = 1 both rows clamp to row 0, which is then counted twice and leaves the mean
        // unchanged. With h = 5 the blocks take rows 0-1 and 2-3.
        const uint8_t* r1 = src + static_cast<size_t>(std::min(2 * y + 1, h - 1)) * stride;
        uint8_t* o = out.data() + static_cast<size_t>(y) * outW * 4;
        for (int x = 0; x < outW; ++x) {
            const size_t a = static_cast<size_t>(std::min(2 * x, w - 1)) * 4;
            const size_t b = static_cast<size_t>(std::min(2 * x + 1, w - 1)) * 4;
            // The + 2 rounds to nearest: 0, 0, 1, 1 gives (2 + 2) / 4 = 1, not 0.
            for (int c = 0; c < 4; ++c)
                o[x * 4 + c] = static_cast<uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
    return out;
}

} // namespace engine
