/*
 * Loads the two font faces on first use, rasterises glyphs and their grown outlines into one
 * shared texture, and converts between UTF-8 and code points. A single static state holds the
 * faces, texture, caches and packing pen; a lookup goes from cache to face to Place(), then writes
 * coverage into the texture's alpha and remembers the atlas coordinates. When room runs out,
 * ResetAtlas() can empty the atlas and raise the generation, which makes earlier coordinates and
 * returned references stale. Code that keeps either has to compare generation() and fetch them
 * again.
 */
#include "engine/ui/Font.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stb/stb_truetype.h>

namespace engine {
namespace {
// The atlas starts small and doubles once when full: most scenes' texts fit in a quarter of the
// largest one, which costs 4 MB on the CPU and 5 more in the driver.
constexpr int kFirstAtlasSize = 512;
// At this size a glyph that finds no room empties the atlas and starts again at the same size,
// while an outline that finds none is simply not made.
constexpr int kMaxAtlasSize = 1024;
// Empty texels kept to the right of and below each placed box, so sampling at one glyph's edge
// doesn't pick up its neighbour.
constexpr int kPad = 1;

// `tried` is set before the first attempt, so a missing file is not searched for again until
// Reset(). stb_truetype keeps a pointer into `data` inside `info`, so the bytes must stay put and
// unchanged while `ok` is true.
struct Face {
    bool tried = false, ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

struct AtlasState {
    Face faces[2];
    std::shared_ptr<Texture> texture;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<uint64_t, OutlineGlyph> outlines; // by source texel, size and radius
    int size = kFirstAtlasSize;                          // texels a side
    int penX = 0, penY = 0, shelfH = 0;                  // shelf packer, rows from the top
    uint64_t generation = 1;
};

// Built on the first call, so it is ready even for callers that run during static initialisation.
AtlasState& A() {
    static AtlasState a;
    return a;
}

const char* kAssetNames[2] = {"DejaVuSans", "DejaVuSans-Bold"};
const char* kSystemPaths[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

bool ReadAll(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Sized from the file: the face is kept for the program's life, and grown by doubling it would
    // hold up to twice the file.
    const std::streamoff size = in.tellg();
    // Covers both an empty file and the -1 that tellg() gives on failure.
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), size);
    // A short read keeps only the bytes that arrived; LooksWhole() then judges whether they still
    // make a font.
    out.resize(static_cast<size_t>(in.gcount()));
    return !out.empty();
}

// Reads up to four bytes, most significant first: 00 0A gives 10. It checks no bounds, so the
// caller must first know that `at + bytes` lies inside `d`.
uint32_t BigEndian(const std::vector<unsigned char>& d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | d[at + static_cast<size_t>(i)];
    return v;
}

// Tries the asset manifest's file first and the system path second, and stops at the first one
// that parses. A file that can't be read is passed over silently, a damaged one is logged. The
// reference stays valid because the faces sit in the static state.
Face& LoadFace(FontFace which) {
    Face& f = A().faces[static_cast<int>(which)];
    if (f.tried) return f;
    f.tried = true;
    std::vector<std::string> paths;
    if (const AssetInfo* info = Assets::Find(kAssetNames[static_cast<int>(which)]))
        paths.push_back(info->path);
    paths.push_back(kSystemPaths[static_cast<int>(which)]);
    for (const std::string& p : paths) {
        if (!ReadAll(p, f.data)) continue;
        if (std::string why; !Fonts::LooksWhole(f.data, why)) {
            Log::Error("The font file " + p + " is damaged (" + why +
                       "); rebuild the assets or reinstall fonts-dejavu-core.");
            f.data.clear();
            continue;
        }
        if (stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0))) {
            f.ok = true;
            return f;
        }
        Log::Error("The font file " + p + " is damaged; rebuild the assets or reinstall fonts-dejavu-core.");
    }
    // Only Regular reports this, because a missing Bold is still drawn with Regular.
    if (which == FontFace::Regular)
        Log::Error(std::string("No font for interface text: ") + kAssetNames[0] +
                   " is not in the assets and " + kSystemPaths[0] +
                   " is missing; install fonts-dejavu-core or rebuild the assets. Texts stay empty.");
    return f;
}

// Bold falls back to regular when its file is missing.
Face* FaceFor(FontFace which) {
    Face& f = LoadFace(which);
    if (f.ok) return &f;
    if (which == FontFace::Bold) {
        Face& r = LoadFace(FontFace::Regular);
        if (r.ok) return &r;
    }
    // Reached only when Regular has no usable file either. Metrics() then estimates, GetGlyph()
    // returns an empty glyph and Kerning() returns 0.
    return nullptr;
}

// Clears the pixels, both caches and the pen together, since cached coordinates mean nothing once
// the pixels are gone. Raising the generation tells holders of old layouts to rebuild them.
void ResetAtlas(int size) {
    AtlasState& a = A();
    a.size = size;
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    // Empty texels are white with zero alpha, so blending between texels at a glyph's edge changes
    // its coverage but not its colour.
    for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    // A solid 4x4 spot in the top-left corner for plain quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px[(static_cast<size_t>(y) * size + x) * 4 + 3] = 255;
    // At an unchanged size the same texture object is refilled, so those who hold the pointer see
    // the new pixels. Another size needs a new object.
    if (!a.texture || a.texture->width() != size) {
        a.texture = Texture::FromPixels(size, size, std::move(px));
        a.texture->repeat = false;
    } else {
        a.texture->mutablePixels() = std::move(px);
        a.texture->Touch();
    }
    a.glyphs.clear();
    a.outlines.clear();
    // The pen starts at x = 5, past the solid spot, and the shelf is already 4 high, so the next
    // shelf begins below the spot as well.
    a.penX = 4 + kPad;
    a.penY = 0;
    a.shelfH = 4;
    ++a.generation;
}

// Shelf packing: boxes go left to right, and a shelf is as high as its tallest box. With size 512,
// pen x 500 and w 20, 500 + 20 + 1 passes 512, so a shelf 30 high ends and the box lands at x 0,
// 31 rows further down. On false the pen may already have moved to a new shelf.
bool Place(int w, int h, int& x, int& y) {
    AtlasState& a = A();
    if (a.penX + w + kPad > a.size) {
        a.penX = 0;
        a.penY += a.shelfH + kPad;
        a.shelfH = 0;
    }
    if (a.penY + h + kPad > a.size) return false;
    x = a.penX;
    y = a.penY;
    a.penX += w + kPad;
    if (h > a.shelfH) a.shelfH = h;
    return true;
}
} // namespace

bool Fonts::Available(FontFace face) { return FaceFor(face) != nullptr; }

FontMetrics Fonts::Metrics(FontFace face, float pixelSize) {
    FontMetrics m;
    Face* f = FaceFor(face);
    if (!f) {
        m.ascent = pixelSize * 0.8f;
        m.descent = -pixelSize * 0.2f;
        return m;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &asc, &desc, &gap);
    const float s = stbtt_ScaleForMappingEmToPixels(&f->info, pixelSize);
    m.ascent = static_cast<float>(asc) * s;
    m.descent = static_cast<float>(desc) * s;
    m.lineGap = static_cast<float>(gap) * s;
    return m;
}

const std::shared_ptr<Texture>& Fonts::atlas() {
    if (!A().texture) ResetAtlas(kFirstAtlasSize);
    return A().texture;
}

Vector2 Fonts::whiteUv() {
    const float size = static_cast<float>(atlas()->width());
    // The middle of the 4x4 spot, two texels from each of its sides, so neighbouring texels
    // blended in are solid too. The value depends on the atlas size and changes when the atlas
    // grows.
    return {2.0f / size, 2.0f / size};
}
uint64_t Fonts::generation() { return A().generation; }

// The reference points into the cache: later insertions leave it valid, but an atlas reset, which
// another GetGlyph() or GetOutline() may cause, destroys it. Copy what has to last.
const Glyph& Fonts::GetGlyph(FontFace face, int pixelSize, uint32_t cp) {
    static const Glyph kNone;
    if (!A().texture) ResetAtlas(kFirstAtlasSize);
    pixelSize = std::clamp(pixelSize, 1, 256);
    // Face in the top bits, size from bit 32, code point in the low 32: bold 'A' at 16 pixels is
    // 0x1000001000000041. The requested face is used, so Regular glyphs standing in for Bold get
    // entries of their own.
    const uint64_t key = (static_cast<uint64_t>(face) << 60) | (static_cast<uint64_t>(pixelSize) << 32) | cp;
    auto it = A().glyphs.find(key);
    if (it != A().glyphs.end()) return it->second;
    Face* f = FaceFor(face);
    if (!f) return kNone;
    Glyph g;
    const int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
    // Index 0 is the font's missing-character glyph. It is still drawn and cached, but `present`
    // stays false unless code point 0 itself was asked for.
    g.present = index != 0 || cp == 0;
    const float s = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * s;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f->info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A character without ink, such as a space, takes no atlas room and is cached with its advance
    // alone.
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (!Place(w, h, ax, ay)) {
            // Full: start over, larger while it can grow; texts lay themselves out again on the new
            // generation.
            ResetAtlas(std::min(A().size * 2, kMaxAtlasSize));
            if (!Place(w, h, ax, ay)) return kNone;
        }
        std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&f->info, bmp.data(), w, h, w, s, s, index);
        auto& px = A().texture->mutablePixels();
        // Read after the possible reset above, because the side may have gone from 512 to 1024 and
        // both the row stride and the coordinates depend on it.
        const int size = A().size;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[(static_cast<size_t>(ay + y) * size + (ax + x)) * 4 + 3] =
                    bmp[static_cast<size_t>(y) * w + x];
        A().texture->Touch();
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        // stb_truetype counts y downwards from the baseline, so the sign flips: a bitmap reaching
        // 3 pixels below it has y1 = 3 and an offset of -3.
        g.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        g.uvMin = {static_cast<float>(ax) / size, static_cast<float>(ay) / size};
        g.uvMax = {static_cast<float>(ax + w) / size, static_cast<float>(ay + h) / size};
    }
    return A().glyphs.emplace(key, g).first->second;
}

// Takes the glyph's coverage back out of the atlas, so the coordinates must come from the current
// generation. An empty result is not cached, and the next call tries again.
const OutlineGlyph& Fonts::GetOutline(Vector2 uvMin, Vector2 uvMax, float radius) {
    static const OutlineGlyph kNone;
    if (!A().texture || !std::isfinite(radius) || radius <= 0) return kNone;
    const int size = A().size;
    // Multiplying by the side and rounding recovers the whole texel that GetGlyph() divided by it,
    // despite float error.
    const int sx = static_cast<int>(std::lround(uvMin.x * size)),
              sy = static_cast<int>(std::lround(uvMin.y * size));
    const int sw = static_cast<int>(std::lround(uvMax.x * size)) - sx;
    const int sh = static_cast<int>(std::lround(uvMax.y * size)) - sy;
    if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0 || sx + sw > size || sy + sh > size) return kNone;
    // Quarter pixels: close enough for an edge, and a label drawn at one size shares its glyphs.
    const int quarters = std::clamp(static_cast<int>(std::lround(radius * 4)), 1, kMaxOutlineRadius * 4);
    const uint64_t key = (static_cast<uint64_t>(sx) << 44) | (static_cast<uint64_t>(sy) << 32) |
                         (static_cast<uint64_t>(sw) << 22) | (static_cast<uint64_t>(sh) << 12) |
                         static_cast<uint64_t>(quarters);
    auto it = A().outlines.find(key);
    if (it != A().outlines.end()) return it->second;

    const float r = static_cast<float>(quarters) / 4.0f;
    // Room for the radius plus the soft pixel: radius 1.25 gives a pad of 3, so a 10-wide glyph
    // needs a 16-wide box.
    const int pad = static_cast<int>(std::ceil(r + 1.0f));
    const int w = sw + 2 * pad, h = sh + 2 * pad;
    int ax = 0, ay = 0;
    if (!Place(w, h, ax, ay)) {
        // Full: grow (the labels lay themselves out again on the new generation) and draw no edge
        // this frame, since the glyph it would be grown from is gone.
        if (A().size < kMaxAtlasSize) ResetAtlas(std::min(A().size * 2, kMaxAtlasSize));
        return kNone;
    }
    // A disc stamp: full coverage out to the radius, fading over one more pixel.
    const int reach = pad;
    std::vector<float> stamp(static_cast<size_t>(2 * reach + 1) * (2 * reach + 1));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            stamp[static_cast<size_t>(dy + reach) * (2 * reach + 1) + (dx + reach)] =
                std::clamp(r + 1.0f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
    std::vector<float> grown(static_cast<size_t>(w) * h, 0.0f);
    auto& px = A().texture->mutablePixels();
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const float c = px[(static_cast<size_t>(sy + y) * size + (sx + x)) * 4 + 3] / 255.0f;
            if (c <= 0) continue; // most of a glyph's box is empty
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    float& o = grown[static_cast<size_t>(y + pad + dy) * w + (x + pad + dx)];
                    // Keeps the strongest stamp instead of adding them up, so overlapping discs
                    // don't thicken the soft rim.
                    o = std::max(o,
                                 c * stamp[static_cast<size_t>(dy + reach) * (2 * reach + 1) + (dx + reach)]);
                }
        }
    // The rim as dense as two glyph edges laid over each other, like the copies it replaces.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Coverage 0.5 becomes 1 - 0.5 * 0.5 = 0.75, stored as 191, while 0 and 1 stay as they
            // are.
            const float g = grown[static_cast<size_t>(y) * w + x];
            px[(static_cast<size_t>(ay + y) * size + (ax + x)) * 4 + 3] =
                static_cast<uint8_t>(std::lround((1.0f - (1.0f - g) * (1.0f - g)) * 255.0f));
        }
    A().texture->Touch();
    OutlineGlyph o;
    o.present = true;
    o.pad = static_cast<float>(pad);
    o.uvMin = {static_cast<float>(ax) / size, static_cast<float>(ay) / size};
    o.uvMax = {static_cast<float>(ax + w) / size, static_cast<float>(ay + h) / size};
    return A().outlines.emplace(key, o).first->second;
}

float Fonts::Kerning(FontFace face, float pixelSize, uint32_t a, uint32_t b) {
    Face* f = FaceFor(face);
    if (!f) return 0;
    const float s = stbtt_ScaleForMappingEmToPixels(&f->info, pixelSize);
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(a), static_cast<int>(b))) *
           s;
}

// Clearing `tried` makes the next use search for the files again. The generation rises rather than
// restarting, so old layouts can't match by chance.
void Fonts::Reset() {
    AtlasState& a = A();
    for (Face& f : a.faces) f = Face{};
    if (a.texture) ResetAtlas(kFirstAtlasSize);
}

// A bad sequence costs one byte, and decoding resumes at the next: E2 82 41 gives two U+FFFD and
// then 'A', while E2 82 AC gives U+20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Tested before the continuation bytes are read, so a sequence cut off at the end of the
        // string isn't read past it.
        bool ok = i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Surrogate halves and values above U+10FFFF are not characters, even when their bytes are
        // well formed.
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The lead byte carries the top bits and each following byte six more: U+00E9 becomes C3 A9.
std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        const uint32_t cp = static_cast<uint32_t>(c);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

bool Fonts::LooksWhole(const std::vector<unsigned char>& d, std::string& why) {
    if (d.size() < 12) {
        why = "shorter than a font's header";
        return false;
    }
    const uint32_t version = BigEndian(d, 0, 4);
    if (version != 0x00010000u && version != 0x74727565u /* true */ && version != 0x4F54544Fu /* OTTO */) {
        why = "not a TrueType or OpenType font";
        return false;
    }
    const size_t tables = BigEndian(d, 4, 2);
    // The header takes 12 bytes and each table record 16, so 10 tables need 172 bytes. This must
    // hold before the loop reads the records.
    if (12 + tables * 16 > d.size()) {
        why = "its table directory is cut off";
        return false;
    }
    for (size_t t = 0; t < tables; ++t) {
        const size_t at = 12 + t * 16;
        // Kept in 64 bits so that the sum of two 32-bit values can't wrap round and pass the test.
        const uint64_t offset = BigEndian(d, at + 8, 4), length = BigEndian(d, at + 12, 4);
        if (offset + length > d.size()) {
            why = "a table runs past the end of the file";
            return false;
        }
    }
    return true;
}

} // namespace engine
