#pragma once
// DejaVu Sans (regular and bold) through stb_truetype, with glyphs rasterised on demand into one
// shared atlas texture.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FontFace { Regular = 0, Bold = 1 };

/// One rasterised glyph at one pixel size.
struct Glyph {
    bool present = false; ///< the font has this character
    float advance = 0;    ///< pixels to the next glyph
    Vector2 offset{0, 0}; ///< bitmap's lower-left corner from the pen on the baseline, pixels (y up)
    Vector2 size{0, 0};   ///< bitmap size in pixels
    Vector2 uvMin{0, 0};  ///< atlas coordinates of the top-left (v = 0 at the top row)
    Vector2 uvMax{0, 0};
};

/// A glyph grown by a radius, for the edge drawn under it: one quad instead of copies all round.
struct OutlineGlyph {
    bool present = false; ///< made (false: no room in the atlas this frame, or nothing to grow)
    float pad = 0;        ///< pixels it reaches past the glyph's bitmap on each side
    Vector2 uvMin{0, 0};  ///< atlas coordinates of the top-left (v = 0 at the top row)
    Vector2 uvMax{0, 0};
};

/// Widest edge the atlas grows glyphs by, pixels.
inline constexpr int kMaxOutlineRadius = 8;

struct FontMetrics {
    float ascent = 0;  ///< above the baseline, pixels
    float descent = 0; ///< below the baseline, pixels (negative)
    float lineGap = 0;
    float lineHeight() const { return ascent - descent + lineGap; }
};

class Fonts {
public:
    /// True when `data` is a TrueType/OpenType font whose table directory and every table lie
    /// inside it; otherwise false with `why`. Checked before the font reader sees the bytes, which
    /// it would read past the end of a cut file.
    static bool LooksWhole(const std::vector<unsigned char>& data, std::string& why);
    /// True when the face could be loaded (from the asset manifest or the system's DejaVu folder).
    static bool Available(FontFace face);
    /// Metrics of a face at `pixelSize`.
    static FontMetrics Metrics(FontFace face, float pixelSize);
    /// The glyph of `codepoint` at a whole pixel size; rasterised into the atlas on first use.
    static const Glyph& GetGlyph(FontFace face, int pixelSize, uint32_t codepoint);
    /// The glyph whose bitmap lies at atlas rectangle [uvMin, uvMax], grown by `radius` pixels (taken to
    /// the quarter pixel, at most kMaxOutlineRadius) with a one-pixel soft rim; made in the atlas on
    /// first use.
    static const OutlineGlyph& GetOutline(Vector2 uvMin, Vector2 uvMax, float radius);
    /// Kerning between two characters in pixels.
    static float Kerning(FontFace face, float pixelSize, uint32_t a, uint32_t b);
    /// The shared atlas texture (white RGB, coverage in alpha).
    static const std::shared_ptr<Texture>& atlas();
    /// Atlas coordinates of a solid white spot (underlines, carets, plain quads in text batches).
    static Vector2 whiteUv();
    /// Grows on every atlas reset; cached layouts compare it.
    static uint64_t generation();
    /// Forgets loaded faces and glyphs (tests point the font search elsewhere).
    static void Reset();
};

/// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);
/// Encodes code points as UTF-8.
std::string EncodeUtf8(std::u32string_view s);

} // namespace engine
