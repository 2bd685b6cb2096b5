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
    // Copies of each glyph pushed out in eight directions, one ring per pixel of width (up to four)
    // so a wide edge has no gaps between the copies and the glyph.
    const float pixels = outlineWidth * std::max(s.pixelScale, 1e-4f);
    const int rings = std::clamp(static_cast<int>(std::ceil(pixels)), 1, 4);
    constexpr float kDiagonal = 0.70710678f;
    const Vector2 directions[8] = {{1, 0},
                                   {-1, 0},
                                   {0, 1},
                                   {0, -1},
                                   {kDiagonal, kDiagonal},
                                   {-kDiagonal, kDiagonal},
                                   {kDiagonal, -kDiagonal},
                                   {-kDiagonal, -kDiagonal}};
    const auto& atlas = Fonts::atlas();
    const Color edge = outlineColor * Color(1, 1, 1, tint.a * s.alpha);
    for (int ring = 1; ring <= rings; ++ring) {
        const float r = outlineWidth * static_cast<float>(ring) / static_cast<float>(rings);
        for (const Vector2& d : directions) {
            const Vector2 o = d * r;
            for (const LaidGlyph& g : l.glyphs)
                AddLocalQuad(list, atlas, s, g.min + o, g.max + o, g.uvMin, g.uvMax,
                             edge * Color(1, 1, 1, g.color.a), g.italic ? 0.2f : 0.0f, g.baseline + o.y);
            for (const LaidGlyph& u : l.underlines)
                AddLocalQuad(list, atlas, s, u.min + o, u.max + o, u.uvMin, u.uvMax,
                             edge * Color(1, 1, 1, u.color.a));
        }
    }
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
