#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

/// Draws a sprite as an upright, double-sided quad in the object's local XY plane (its pivot at the
/// object's origin), alpha-blended and unlit; fog still applies. A material, when given, tints it
/// and its emission makes it glow (the teacher's red). Turning it to the viewer is the game's job
/// (a billboard behaviour).
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    /// Multiplied with the sprite's pixels.
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;

    static void Reflect(TypeBuilder<SpriteRenderer>& t);

    /// Corners of the drawn quad in local space: bottom-left, bottom-right, top-right, top-left.
    bool LocalCorners(Vector3 out[4]) const;
    bool LocalBounds(Vector3& mn, Vector3& mx) const override;
};

} // namespace engine
