/*
 * Turns marked-up text into positioned glyph quads, underline bars, line boxes and caret
 * positions. Parsed runs become one flat array of characters with their advances; that array is
 * cut into line ranges, the lines are measured downwards from zero, and a last pass shifts them
 * into the rectangle and emits the quads. Character indices are shared by all these steps and by
 * the caret arrays. Fonts are measured in pixels, so their numbers are divided by the pixel scale
 * to get canvas units.
 */
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kItalicSlant = 0.2f;

// One display character with its run's style resolved. Its index in `chars` is also its index in
// displayText and caretStops.
struct Char {
    uint32_t cp;
    FontFace face;
    bool italic, underline;
    Color color;
    float units;   // font size in canvas units
    int pixels;    // raster size
    float advance; // canvas units, kerning with the previous character included
};

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
} // namespace

TextLayoutResult LayoutText(const std::string& text, const TextSettings& st) {
    TextLayoutResult out;
    // A scale of zero or less falls back to 1, since every font measure below is divided by it.
    const float scale = st.pixelScale > 0 ? st.pixelScale : 1.0f;
    const std::vector<TextRun> runs = ParseRichText(text, st.richText);

    std::vector<Char> chars;
    for (const TextRun& r : runs) {
        // Markup can add bold to the label's style but cannot take it away.
        const bool bold = r.bold || IsBold(st.style);
        const float units = r.size > 0 ? r.size : st.fontSize;
        Color c = st.color;
        // A colour tag replaces the colour but still fades with the label: alpha 0.5 in a label of
        // alpha 0.5 gives 0.25.
        if (r.hasColor) c = Color(r.color.r, r.color.g, r.color.b, r.color.a * st.color.a);
        for (char32_t cp : r.text) {
            Char ch;
            ch.cp = static_cast<uint32_t>(cp);
            ch.face = bold ? FontFace::Bold : FontFace::Regular;
            ch.italic = r.italic || IsItalic(st.style);
            ch.underline = r.underline || IsUnderlined(st.style);
            ch.color = c;
            ch.units = units;
            // Size 14 at scale 1.5 is rasterised at 21 pixels; tiny sizes still get one pixel.
            ch.pixels = std::max(1, static_cast<int>(std::lround(units * scale)));
            ch.advance = 0;
            // Only the laid-out copy becomes a space; displayText keeps the tab.
            if (ch.cp == '\t') ch.cp = ' ';
            if (ch.cp != '\n' && ch.cp != '\r') {
                const Glyph& g = Fonts::GetGlyph(ch.face, ch.pixels, ch.cp);
                ch.advance = g.advance / scale;
                // Kerning applies only between characters of the same face and pixel size.
                if (!chars.empty() && chars.back().face == ch.face && chars.back().pixels == ch.pixels)
                    ch.advance +=
                        Fonts::Kerning(ch.face, static_cast<float>(ch.pixels), chars.back().cp, ch.cp) /
                        scale;
                if (!g.present && !IsSpace(ch.cp)) ++out.missingGlyphs;
            }
            out.displayText.push_back(static_cast<char32_t>(cp));
            chars.push_back(ch);
        }
    }

    // Line breaking: explicit breaks, then word wrap at spaces (long words break anywhere).
    const float maxWidth = st.rect.width;
    // The line shows [first, last) and the following one starts at next. A newline or the space a
    // line wraps at falls between the two and is not drawn.
    struct Range {
        size_t first, last, next;
    };
    std::vector<Range> ranges;
    size_t start = 0;
    // The <= gives empty text one line, and text ending in a newline an empty last line. A next of
    // size + 1 ends the loop.
    while (start <= chars.size()) {
        float x = 0;
        size_t i = start, lastSpace = SIZE_MAX, end = chars.size(), next = chars.size() + 1;
        for (; i < chars.size(); ++i) {
            const Char& c = chars[i];
            if (c.cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            if (c.cp == '\r') continue;
            // Spaces never trigger a wrap, so they may hang past the edge. The i > start test puts
            // at least one character on a line, without which a box narrower than a glyph would
            // loop forever. With advances of 10 and width 35, "aa bb" overflows at index 3 and
            // breaks at the space, giving [0, 2) and [3, 5).
            if (st.wrap && !IsSpace(c.cp) && x + c.advance > maxWidth + 0.01f && i > start) {
                if (lastSpace != SIZE_MAX) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    end = i;
                    next = i;
                }
                break;
            }
            if (IsSpace(c.cp)) lastSpace = i;
            x += c.advance;
        }
        if (i == chars.size()) {
            end = chars.size();
            next = chars.size() + 1;
        }
        ranges.push_back({start, end, next});
        start = next;
    }

    const FontMetrics base =
        Fonts::Metrics(IsBold(st.style) ? FontFace::Bold : FontFace::Regular, st.fontSize * scale);
    float totalHeight = 0;
    for (const Range& r : ranges) {
        LaidLine line;
        line.first = r.first;
        line.last = r.last;
        float asc = 0, height = 0, width = 0, trailing = 0;
        for (size_t i = r.first; i < r.last; ++i) {
            const Char& c = chars[i];
            const FontMetrics m = Fonts::Metrics(c.face, static_cast<float>(c.pixels));
            // The tallest ascent sets the baseline, so mixed sizes on a line share it.
            asc = std::max(asc, m.ascent / scale);
            height = std::max(height, m.lineHeight() / scale);
            width += c.advance;
            trailing = IsSpace(c.cp) ? trailing + c.advance : 0;
        }
        // An empty line has no characters to measure, so it takes the label's own font height.
        if (r.first == r.last) {
            asc = base.ascent / scale;
            height = base.lineHeight() / scale;
        }
        line.width = width - trailing; // trailing spaces do not push right or centred lines
        // Y points up, so lines run negative from 0: two of height 20 have tops at 0 and -20.
        line.top = -totalHeight;
        line.baseline = line.top - asc;
        totalHeight += height * st.lineSpacing;
        line.bottom = -totalHeight;
        out.preferredSize.x = std::max(out.preferredSize.x, line.width);
        out.lines.push_back(line);
    }
    out.preferredSize.y = totalHeight;

    const int a = static_cast<int>(st.alignment);
    // The anchors are listed row by row: MiddleRight is 5, so column 2, row 1.
    const int col = a % 3, row = a / 3;
    float yShift = st.rect.y + st.rect.height; // top aligned: first line's top at the rect's top
    // In a box at y 0 of height 100, text 40 high starts at 70 and ends at 30.
    if (row == 1) yShift -= (st.rect.height - totalHeight) * 0.5f;
    if (row == 2) yShift -= st.rect.height - totalHeight;

    out.caretStops.assign(chars.size() + 1, Vector2(0, 0));
    out.caretLine.assign(chars.size() + 1, 0);
    const Vector2 white = Fonts::whiteUv();
    for (size_t li = 0; li < out.lines.size(); ++li) {
        LaidLine& line = out.lines[li];
        float x = st.rect.x;
        if (col == 1) x += (st.rect.width - line.width) * 0.5f;
        if (col == 2) x += st.rect.width - line.width;
        line.left = x;
        line.top += yShift;
        line.bottom += yShift;
        line.baseline += yShift;
        const Range& r = ranges[li];
        float ulStart = 0;
        bool inUnderline = false;
        Color ulColor{};
        float ulUnits = 0;
        auto endUnderline = [&](float xEnd) {
            if (!inUnderline) return;
            inUnderline = false;
            // Never thinner than one pixel. At 20 units and scale 1 the bar lies from 2 to 3.2
            // below the baseline.
            const float thick = std::max(1.0f / scale, ulUnits * 0.06f);
            const float y = line.baseline - ulUnits * 0.1f;
            out.underlines.push_back(
                LaidGlyph{{ulStart, y - thick}, {xEnd, y}, white, white, ulColor, false, line.baseline});
        };
        for (size_t i = r.first; i < r.last; ++i) {
            const Char& c = chars[i];
            out.caretStops[i] = {x, line.baseline};
            out.caretLine[i] = li;
            // A new colour closes the bar and starts another. A new size alone does not, so the
            // first character sets the thickness.
            if (c.underline && (!inUnderline || c.color != ulColor)) {
                endUnderline(x);
                inUnderline = true;
                ulStart = x;
                ulColor = c.color;
                ulUnits = c.units;
            } else if (!c.underline) {
                endUnderline(x);
            }
            if (!IsSpace(c.cp) && c.cp != '\r') {
                const Glyph& g = Fonts::GetGlyph(c.face, c.pixels, c.cp);
                // Glyphs without a bitmap emit no quad but still advance the pen.
                if (g.size.x > 0) {
                    LaidGlyph lg;
                    // Snap the pen to whole pixels so small text stays sharp.
                    const float px = std::round(x * scale) / scale;
                    const float py = std::round(line.baseline * scale) / scale;
                    lg.min = {px + g.offset.x / scale, py + g.offset.y / scale};
                    lg.max = lg.min + g.size / scale;
                    lg.uvMin = g.uvMin;
                    lg.uvMax = g.uvMax;
                    lg.color = c.color;
                    lg.italic = c.italic;
                    lg.baseline = py;
                    out.glyphs.push_back(lg);
                }
            }
            // The pen itself stays unrounded, so snapping errors do not add up along the line.
            x += c.advance;
        }
        // Closes a bar still open at the line's end; a continued underline gets a new bar on the
        // next line.
        endUnderline(x);
        // The stop after a line's last character: its end (before a break or the text's end).
        const size_t after = r.last;
        // When a long word was split, this index is also the next line's first character, and that
        // line's pass overwrites the stop.
        if (after < out.caretStops.size()) {
            out.caretStops[after] = {x, line.baseline};
            out.caretLine[after] = li;
        }
        for (size_t i = r.last + 1; i < r.next && i < out.caretStops.size(); ++i) {
            out.caretStops[i] = {x, line.baseline};
            out.caretLine[i] = li;
        }
    }
    (void)kItalicSlant;
    return out;
}

} // namespace engine
