/*
 * Turns canvas graphics into textured quads for the 2D draw list. Each Draw() chooses a texture, a
 * local rectangle and texture coordinates, then hands them to AddLocalQuad(), which shears,
 * transforms to the screen and passes on the clip. The shared convention is local y upwards but v
 * downwards from the picture's top row.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Reflection.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::AddLocalQuad(DrawList2D& list, const std::shared_ptr<Texture>& tex, const UiDrawState& s,
                           Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, Color color, float slant,
                           float baseline) {
    // A fully transparent quad adds nothing to the list, whatever its texture.
    if (color.a <= 0) return;
    // Corners run lower left, lower right, upper right, upper left, and `uvs` must keep the same
    // order. With slant 0.2, a corner 10 above the baseline moves 2 to the right.
    const Vector2 local[4] = {{mn.x + (mn.y - baseline) * slant, mn.y},
                              {mx.x + (mn.y - baseline) * slant, mn.y},
                              {mx.x + (mx.y - baseline) * slant, mx.y},
                              {mn.x + (mx.y - baseline) * slant, mx.y}};
    Vector2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = Vector2(s.toScreen * Vector4(local[i], 0, 1));
    // uvMin is the top-left of the image region, uvMax the bottom-right.
    const Vector2 uvs[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    list.AddQuadCorners(tex, corners, uvs, color, s.clip);
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.inherit<Graphic>()
        .field("sprite", &Image::sprite)
        .field("texture", &Image::texture)
        .field("preserveAspect", &Image::preserveAspect);
}

namespace {
// Shrinks `r` to the aspect of a `w` × `h` picture, centred.
UiRect FitAspect(const UiRect& r, float w, float h) {
    // Without a positive size there is no aspect to keep, and the divisions below would fail.
    if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float want = w / h, have = r.width / r.height;
    UiRect o = r;
    // A square picture in a 200 x 100 rectangle gets width 100 and moves 50 to the right.
    if (have > want) {
        o.width = r.height * want;
        o.x = r.x + (r.width - o.width) * 0.5f;
    } else {
        o.height = r.width / want;
        o.y = r.y + (r.height - o.height) * 0.5f;
    }
    return o;
}
} // namespace

void Image::Draw(DrawList2D& list, const UiDrawState& s) {
    std::shared_ptr<Texture> tex;
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    UiRect r = s.rect;
    // A sprite that has no texture falls through to `texture`.
    if (sprite && sprite->texture) {
        tex = sprite->texture;
        const Vector4 uv = sprite->uvRect(); // (u0, v top, u1, v bottom)
        uvMin = {uv.x, uv.y};
        uvMax = {uv.z, uv.w};
        if (preserveAspect) r = FitAspect(r, sprite->rect.z, sprite->rect.w);
    } else if (texture) {
        tex = texture;
        if (preserveAspect)
            r = FitAspect(r, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    }
    AddLocalQuad(list, tex, s, r.min(), r.max(), uvMin, uvMax, DrawColor(s));
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) {
    t.inherit<Graphic>().field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

void RawImage::Draw(DrawList2D& list, const UiDrawState& s) {
    // uvRect counts y from the bottom; the draw list's v counts from the top row.
    const Vector2 uvMin{uvRect.x, 1.0f - (uvRect.y + uvRect.w)};
    // A `uvRect` of (0, 0.5, 1, 0.5) gives v from 0 to 0.5, the upper half of the picture.
    const Vector2 uvMax{uvRect.x + uvRect.z, 1.0f - uvRect.y};
    AddLocalQuad(list, texture, s, s.rect.min(), s.rect.max(), uvMin, uvMax, DrawColor(s));
}

VORTELAK_COMPONENT(Graphic);
VORTELAK_COMPONENT(Image);
VORTELAK_COMPONENT(RawImage);

} // namespace engine
