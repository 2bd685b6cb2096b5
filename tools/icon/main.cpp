// Makes the desktop icon from the game's own art at build time: the top square of a sprite (the
// hunting teacher's head and raised arms) on a dark rounded tile, written as a PNG of SIZE pixels.
// Usage: vortelak_icon SPRITE.png OUT.png SIZE
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Inside a square of side `n` with corners rounded by `r`: 1 inside, 0 outside, smooth at the edge.
float RoundedCover(float x, float y, float n, float r) {
    const float cx = std::clamp(x, r, n - r), cy = std::clamp(y, r, n - r);
    const float d = std::hypot(x - cx, y - cy);
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vortelak_icon SPRITE.png OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "vortelak_icon: SIZE must be 16 to 1024 pixels, not %s\n", argv[3]);
        return 2;
    }
    int w = 0, h = 0, ch = 0;
    unsigned char* src = stbi_load(argv[1], &w, &h, &ch, 4);
    if (!src) {
        std::fprintf(stderr, "vortelak_icon: cannot read %s (%s); build the assets first\n", argv[1],
                     stbi_failure_reason());
        return 1;
    }
    // The top square of the sprite, composited over the tile.
    const int side = std::min(w, h);
    const int n = side;
    std::vector<unsigned char> tile(static_cast<size_t>(n) * n * 4);
    const float radius = n * 0.18f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned char* s = src + (static_cast<size_t>(y) * w + (x + (w - side) / 2)) * 4;
            unsigned char* d = &tile[(static_cast<size_t>(y) * n + x) * 4];
            // A deep red that darkens downwards: the school at the hunt.
            const float t = static_cast<float>(y) / n;
            const float bg[3] = {120 - 60 * t, 18 - 8 * t, 24 - 10 * t};
            const float a = s[3] / 255.0f;
            for (int k = 0; k < 3; ++k) d[k] = static_cast<unsigned char>(s[k] * a + bg[k] * (1 - a));
            d[3] = static_cast<unsigned char>(
                255 * RoundedCover(x + 0.5f, y + 0.5f, static_cast<float>(n), radius));
        }
    stbi_image_free(src);
    std::vector<unsigned char> out(static_cast<size_t>(size) * size * 4);
    if (!stbir_resize_uint8(tile.data(), n, n, 0, out.data(), size, size, 0, 4)) {
        std::fprintf(stderr, "vortelak_icon: cannot scale the icon\n");
        return 1;
    }
    if (!stbi_write_png(argv[2], size, size, 4, out.data(), size * 4)) {
        std::fprintf(stderr, "vortelak_icon: cannot write %s; check the folder\n", argv[2]);
        return 1;
    }
    return 0;
}
