#pragma once
// Light from lamps that never move, worked out once per texel of the merged static geometry, so the
// renderer reads one texture there instead of summing every lamp at every pixel.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

/// A point light as the bake sees it.
struct BakedLight {
    Vector3 position{0};
    float range = 10;
    Vector3 color{1}; ///< colour × intensity
};

struct LightmapSettings {
    float texelSize = 1.0f;  ///< units a texel side to begin with
    int maxAtlasSize = 2048; ///< texels a side at most; the texel size grows until every chart fits
    int threads = 0;         ///< 0: one per core
};

/// Each texel channel holds sqrt(light / kLightmapRange) in 8 bits: dim light keeps its precision and
/// light up to twice full brightness is kept.
inline constexpr float kLightmapRange = 2.0f;

class Lightmap {
public:
    /// Index ranges (first index, index count) of triangles to bake.
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

    /// Lays out a chart for every triangle (or pair of triangles forming a rectangle) of `ranges`
    /// and bakes `lights` into them. Every triangle must have its own three vertices and one normal;
    /// a range that shares vertices between triangles is left out (`baked(i)` false). Fills `uv()`
    /// with an atlas coordinate per vertex. False (and an empty atlas) when nothing could be baked.
    bool Bake(const std::vector<Vertex3D>& vertices, const std::vector<uint32_t>& indices,
              const Ranges& ranges, const std::vector<BakedLight>& lights,
              const LightmapSettings& settings = {});
    void Clear();
    /// Lets go of the texels and atlas coordinates once they are uploaded (the driver holds its own
    /// copy); the size and baked() stay. A new bake fills them again.
    void ReleaseTexels();

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA rows, top row first (row 0 is atlas v = 0); empty after ReleaseTexels().
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Atlas coordinate (0..1) per vertex of the baked geometry; empty after ReleaseTexels().
    const std::vector<Vector2>& uv() const { return uv_; }
    /// Whether range `i` of the last bake was baked.
    bool baked(size_t i) const { return i < baked_.size() && baked_[i]; }
    /// Units a texel side in the last bake.
    float texelSize() const { return texelSize_; }
    size_t chartCount() const { return charts_; }

    /// Light from `lights` at point `p` of a surface facing `n` (unit), with the renderer's falloff.
    static Vector3 LightAt(const std::vector<BakedLight>& lights, const Vector3& p, const Vector3& n);
    /// Decoded light at atlas coordinate `uv`, filtered as the GPU filters it (for tests); 0 once the
    /// texels are released.
    Vector3 Sample(const Vector2& uv) const;

private:
    int width_ = 0, height_ = 0;
    float texelSize_ = 1;
    size_t charts_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Vector2> uv_;
    std::vector<bool> baked_;
};

} // namespace engine
