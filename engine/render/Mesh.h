#pragma once
// Triangle meshes made in code: boxes, quads and custom triangle lists.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Vertex3D {
    Vector3 position{0};
    Vector3 normal{0, 1, 0};
    Vector2 uv{0}; ///< v = 0 at the top row of the image, like DrawList2D
    Color color{1, 1, 1, 1};
};

/// A range of a mesh's indices drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    std::vector<Vertex3D> vertices;
    std::vector<uint32_t> indices;
    /// Index ranges per material slot; empty means one range over all indices.
    std::vector<SubMesh> submeshes;

    /// A box of `size` units centred on `center`; each face's texture spans `uvTiling` repeats.
    static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1}, Vector2 uvTiling = {1, 1},
                                     Vector3 center = {0, 0, 0});
    /// A quad of `size` in the local XY plane centred on `center`, facing -Z (seen from a camera
    /// looking along +Z).
    static std::shared_ptr<Mesh> Quad(Vector2 size = {1, 1}, Vector2 uvTiling = {1, 1},
                                      Vector3 center = {0, 0, 0});
    /// A mesh from a triangle list: three indices per triangle, counter-clockwise as seen from the
    /// front; triangles with indices out of range are dropped.
    static std::shared_ptr<Mesh> FromTriangles(std::vector<Vertex3D> vertices, std::vector<uint32_t> indices);

    /// Index range of material slot `i` (the last range repeats for extra slots).
    SubMesh submesh(size_t i) const;
    size_t submeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    /// Recomputes the bounds and marks the mesh changed; call after editing the arrays.
    void Touch();
    uint64_t version() const { return version_; }
    Vector3 boundsMin() const { return min_; }
    Vector3 boundsMax() const { return max_; }

    /// GL objects and uploaded version, kept by the renderer.
    uint32_t glVao = 0, glVbo = 0, glIbo = 0;
    uint64_t glVersion = 0;

private:
    Vector3 min_{0}, max_{0};
    uint64_t version_ = 1;
};

} // namespace engine
