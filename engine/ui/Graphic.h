#pragma once
// Things drawn on a canvas: the Graphic base, Image (sprite, texture or plain colour) and RawImage.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectFwd.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

#include <memory>

namespace engine {

/// Where and how a graphic is drawn this frame (filled by the layout pass).
struct UiDrawState {
    Matrix4 toScreen{1.0f};
    UiRect rect;
    float alpha = 1.0f;            ///< product of the canvas groups above
    glm::ivec4 clip{0, 0, -1, -1}; ///< pixels, w < 0: none
    float pixelScale = 1.0f;       ///< pixels per local unit
};

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Takes part in pointer hits.
    bool raycastTarget = true;
    /// Multiplied into the colour by controls (hover and pressed tints); not saved.
    Color tint{1, 1, 1, 1};

    static void Reflect(TypeBuilder<Graphic>& t);

    /// Adds this graphic's triangles to `list`.
    virtual void Draw(DrawList2D& list, const UiDrawState& state) = 0;
    /// The colour drawn: colour × tint, alpha × the groups' alpha.
    Color DrawColor(const UiDrawState& s) const {
        Color c = color * tint;
        c.a *= s.alpha;
        return c;
    }

    /// Adds a quad given in local units; `slant` shears x by (y − baseline) × slant (italics).
    static void AddLocalQuad(DrawList2D& list, const std::shared_ptr<Texture>& tex, const UiDrawState& s,
                             Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color,
                             float slant = 0, float baseline = 0);
};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    /// Used when there is no sprite; neither draws plain colour.
    std::shared_ptr<Texture> texture;
    /// Keeps the picture's aspect inside the rectangle.
    bool preserveAspect = false;

    static void Reflect(TypeBuilder<Image>& t);
    void Draw(DrawList2D& list, const UiDrawState& state) override;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    /// x, y, width, height in texture coordinates, y from the bottom.
    Vector4 uvRect{0, 0, 1, 1};

    static void Reflect(TypeBuilder<RawImage>& t);
    void Draw(DrawList2D& list, const UiDrawState& state) override;
};

} // namespace engine
