#pragma once
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <memory>

namespace engine {

/// A rectangle of a texture with a pivot and a scale in pixels per world unit.
class Sprite {
public:
    static constexpr const char* kAssetType = "sprite";

    /// A sprite over `rect` (x, y from the texture's bottom-left, width, height in pixels);
    /// `pivot` normalised in the rect. Null without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector4 rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    /// A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);

    std::shared_ptr<Texture> texture;
    Vector4 rect{0, 0, 0, 0};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    std::string name;

    /// Size in world units.
    Vector2 worldSize() const { return Vector2(rect.z, rect.w) / pixelsPerUnit; }
    /// Texture coordinates of the rect: (u0, v0, u1, v1), v measured from the bottom.
    Vector4 uvRect() const;
};

} // namespace engine
