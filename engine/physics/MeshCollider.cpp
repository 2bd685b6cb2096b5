/*
 * Keeps a triangle list whose indices were checked on entry and signals changes through a version
 * number, so the physics system can spot new triangles without comparing arrays.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

VORTELAK_COMPONENT(MeshCollider);

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    std::vector<uint32_t> kept;
    kept.reserve(indices.size());
    size_t dropped = 0;
    // Stops before an incomplete last triple: with 7 indices, i takes 0 and 3, and the seventh is
    // left out. An empty list never enters the loop.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size()) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    if (dropped || indices.size() % 3)
        Log::Warning("MeshCollider on \"" + gameObject().name + "\": " + std::to_string(dropped) +
                     " triangles name missing vertices (or the index count is not a multiple of 3); those "
                     "were left out.");
    vertices_ = std::move(vertices);
    indices_ = std::move(kept);
    // The version is part of ColliderShape, so the next SyncCollider sees a different shape and
    // rebuilds it even when the counts match.
    ++version_;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    s.version = version_ + 1;
    return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    // Described so that copies keep their triangles; scene files leave them to the level builder.
    t.inherit<Collider>()
        .field("vertices", &MeshCollider::vertices_)
        .field("indices", &MeshCollider::indices_);
}

} // namespace engine
