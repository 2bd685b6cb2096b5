#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.inherit<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing)
        .field("outlineWidth", &Text::outlineWidth)
        .field("outlineColor", &Text::outlineColor);
}

const TextLayoutResult& Text::LayoutFor(const UiRect& r, float pixelScale) {
    // The atlas may be reset while glyphs are added; lay out again until it holds still.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Key k{text, fontSize, lineSpacing, pixelScale, fontStyle, alignment, richText,
              wrap, color,    r.x,         r.y,        r.width,   r.height,  Fonts::generation()};
        if (k == key_) return cache_;
        TextSettings s = Settings(pixelScale);
        s.rect = r;
        cache_ = LayoutText(text, s);
        ++layoutStamp_;
        k.generation = Fonts::generation();
        key_ = k;
        if (Fonts::generation() == k.generation) break;
    }
    return cache_;
}

const TextLayoutResult& Text::layout() {
    const RectTransform* rt = GetComponent<RectTransform>();
    const UiRect r = rt ? rt->rect() : UiRect{};
    return LayoutFor(r, lastPixelScale_);
}

TextSettings Text::Settings(float pixelScale) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.style = fontStyle;
    s.color = color;
    s.alignment = alignment;
    s.wrap = wrap;
    s.richText = richText;
    s.lineSpacing = lineSpacing;
    s.pixelScale = pixelScale;
    return s;
}

Vector2 Text::preferredSize() {
    TextSettings s = Settings(lastPixelScale_);
    s.wrap = false; // the size it wants on one line per paragraph
    return LayoutText(text, s).preferredSize;
}

void Text::DrawOutline(DrawList2D& list, const UiDrawState& s, const TextLayoutResult& l) {
    if (outlineWidth <= 0 || outlineColor.a <= 0) return;
    // One quad a glyph, from the glyph grown in the atlas: a software rasteriser pays for every pixel
    // of every copy, and copies pushed out all round cost eight or more times the label.
    const auto& atlas = Fonts::atlas();
    const float atlasSize = static_cast<float>(atlas->width());
    const Color edge = outlineColor * Color(1, 1, 1, tint.a * s.alpha);
    for (const LaidGlyph& g : l.glyphs) {
        const float bitmapWidth = (g.uvMax.x - g.uvMin.x) * atlasSize;
        if (bitmapWidth <= 0 || g.max.x <= g.min.x) continue;
        const float unitsPerPixel = (g.max.x - g.min.x) / bitmapWidth; // the bitmap's pixels, as laid out
        const OutlineGlyph& o = Fonts::GetOutline(g.uvMin, g.uvMax, outlineWidth / unitsPerPixel);
        if (!o.present) continue;
        const Vector2 pad(o.pad * unitsPerPixel);
        AddLocalQuad(list, atlas, s, g.min - pad, g.max + pad, o.uvMin, o.uvMax,
                     edge * Color(1, 1, 1, g.color.a), g.italic ? 0.2f : 0.0f, g.baseline);
    }
    // An underline is a bar: its edge is the bar made wider.
    const Vector2 grow(outlineWidth);
    for (const LaidGlyph& u : l.underlines)
        AddLocalQuad(list, atlas, s, u.min - grow, u.max + grow, u.uvMin, u.uvMax,
                     edge * Color(1, 1, 1, u.color.a));
}

void Text::Draw(DrawList2D& list, const UiDrawState& s) {
    lastPixelScale_ = s.pixelScale;
    const TextLayoutResult& l = LayoutFor(s.rect, s.pixelScale);
    const auto& atlas = Fonts::atlas();
    Drawn now;
    now.layoutStamp = layoutStamp_;
    now.toScreen = s.toScreen;
    now.clip = s.clip;
    now.alpha = s.alpha;
    now.outlineWidth = outlineWidth;
    now.tint = tint;
    now.outlineColor = outlineColor;
    if (now == drawn_) {
        list.AddQuadVertices(atlas, drawn_.vertices.data(), drawn_.vertices.size(), s.clip);
        return;
    }
    const size_t firstVertex = list.vertices.size();
    DrawLabel(list, s, l);
    now.vertices.assign(list.vertices.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                        list.vertices.end());
    drawn_ = std::move(now);
}

void Text::DrawLabel(DrawList2D& list, const UiDrawState& s, const TextLayoutResult& l) {
    const auto& atlas = Fonts::atlas();
    DrawOutline(list, s, l); // under the glyphs, so one letter's edge never covers its neighbour
    const float groupAlpha = s.alpha;
    for (const LaidGlyph& g : l.glyphs) {
        Color c = g.color * tint;
        c.a *= groupAlpha;
        AddLocalQuad(list, atlas, s, g.min, g.max, g.uvMin, g.uvMax, c, g.italic ? 0.2f : 0.0f, g.baseline);
    }
    for (const LaidGlyph& u : l.underlines) {
        Color c = u.color * tint;
        c.a *= groupAlpha;
        AddLocalQuad(list, atlas, s, u.min, u.max, u.uvMin, u.uvMax, c);
    }
}

VORTELAK_COMPONENT(Text);

} // namespace engine
