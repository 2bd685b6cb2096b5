#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Font.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.inherit<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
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

void Text::Draw(DrawList2D& list, const UiDrawState& s) {
    lastPixelScale_ = s.pixelScale;
    const TextLayoutResult& l = LayoutFor(s.rect, s.pixelScale);
    const auto& atlas = Fonts::atlas();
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
