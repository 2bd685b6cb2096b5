#pragma once
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

/// A triangle list in local units, set from code (the level builder). `center` is not used.
/// Without triangles it stays out of the world.
class MeshCollider : public Collider {
public:
    /// Replaces the triangles; `indices` holds three vertex numbers per triangle. Out-of-range
    /// indices drop their triangle (with a log line).
    void SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }

    ColliderShape shape() const override;
    static void Reflect(TypeBuilder<MeshCollider>& t);

private:
    std::vector<Vector3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t version_ = 0;
};

} // namespace engine
