#pragma once
// Places the characters of a label: rich text runs, line breaks, word wrap and the nine alignments.
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Bold, italic and underline, in any mix.
enum class FontStyle {
    Normal,
    Bold,
    Italic,
    BoldAndItalic,
    Underline,
    BoldUnderline,
    ItalicUnderline,
    BoldItalicUnderline
};
inline bool IsBold(FontStyle s) { return (static_cast<int>(s) & 1) != 0; }
inline bool IsItalic(FontStyle s) { return (static_cast<int>(s) & 2) != 0; }
inline bool IsUnderlined(FontStyle s) { return (static_cast<int>(s) & 4) != 0; }

struct TextSettings {
    float fontSize = 14; ///< canvas units
    FontStyle style = FontStyle::Normal;
    Color color{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    UiRect rect;             ///< the box to fill, canvas units
    float pixelScale = 1.0f; ///< pixels per canvas unit (glyphs are rasterised at the pixel size)
};

struct LaidGlyph {
    Vector2 min, max;     ///< canvas units, relative to the label's pivot
    Vector2 uvMin, uvMax; ///< atlas coordinates, top-left / bottom-right
    Color color;
    bool italic = false;
    float baseline = 0;
};

struct LaidLine {
    float left = 0, width = 0, baseline = 0, top = 0, bottom = 0;
    size_t first = 0, last = 0; ///< display characters [first, last)
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidGlyph> underlines; ///< plain quads (uv at the atlas's white spot)
    std::vector<LaidLine> lines;
    /// Left edge of each display character, and one more for the end: (x, baseline).
    std::vector<Vector2> caretStops;
    std::vector<size_t> caretLine; ///< line of each caret stop
    Vector2 preferredSize{0, 0};   ///< width of the longest line and total height, canvas units
    size_t missingGlyphs = 0;      ///< characters the font lacks
    std::u32string displayText;    ///< text without markup
};

/// Lays out UTF-8 `text` in `settings.rect`.
TextLayoutResult LayoutText(const std::string& text, const TextSettings& settings);

} // namespace engine

#include "engine/core/ReflectFwd.h"
VORTELAK_ENUM(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
VORTELAK_ENUM(engine::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic", "Underline", "BoldUnderline",
              "ItalicUnderline", "BoldItalicUnderline")
