#pragma once
// A text label: DejaVu Sans, rich text, wrapping and alignment inside its rectangle.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    /// Wraps words at the rectangle's width; off lets lines run past it.
    bool wrap = true;
    float lineSpacing = 1.0f;
    /// Width of an edge drawn around every glyph and underline, canvas units; 0 draws none. Keeps a
    /// label readable on bright and busy backgrounds.
    float outlineWidth = 0;
    /// Colour of that edge; its alpha is multiplied by the glyph's alpha and the groups' alpha. The
    /// edge is made of overlapping copies, so a see-through colour comes out denser than its alpha.
    Color outlineColor{0, 0, 0, 1};

    static void Reflect(TypeBuilder<Text>& t);
    void Draw(DrawList2D& list, const UiDrawState& state) override;

    /// The layout for the rectangle of the last layout pass (cached until something changes).
    const TextLayoutResult& layout();
    /// Width and height the text needs without wrapping, canvas units.
    Vector2 preferredSize();

private:
    void DrawOutline(DrawList2D& list, const UiDrawState& state, const TextLayoutResult& l);
    /// The outline's rings, then the glyphs and underlines.
    void DrawLabel(DrawList2D& list, const UiDrawState& state, const TextLayoutResult& l);
    const TextLayoutResult& LayoutFor(const UiRect& rect, float pixelScale);
    /// The layout settings this text's fields give, at `pixelScale`.
    TextSettings Settings(float pixelScale) const;
    TextLayoutResult cache_;
    struct Key {
        std::string text;
        float fontSize = -1, lineSpacing = 0, pixelScale = 0;
        FontStyle style{};
        TextAnchor alignment{};
        bool rich = false, wrap = false;
        Color color{};
        float rx = 0, ry = 0, rw = 0, rh = 0;
        uint64_t generation = 0;
        bool operator==(const Key&) const = default;
    } key_;
    /// Counts the layouts made, so a drawing knows whether the one it copied is still current.
    uint64_t layoutStamp_ = 0;
    // The quads of the last drawing in screen pixels and what they were made from: a label that did
    // not change since (most labels, most frames) is copied instead of being drawn glyph by glyph
    // with its outline's rings.
    struct Drawn {
        uint64_t layoutStamp = 0;
        Matrix4 toScreen{0.0f};
        glm::ivec4 clip{0};
        float alpha = -1, outlineWidth = 0;
        Color tint{}, outlineColor{};
        std::vector<Vertex2D> vertices;
        bool operator==(const Drawn& o) const {
            return layoutStamp == o.layoutStamp && toScreen == o.toScreen && clip == o.clip &&
                   alpha == o.alpha && outlineWidth == o.outlineWidth && tint == o.tint &&
                   outlineColor == o.outlineColor;
        }
    } drawn_;
    float lastPixelScale_ = 1.0f;
};

} // namespace engine
