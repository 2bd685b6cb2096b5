/*
 * Picks the mesh to draw and caches the one built from the scene fields. Those fields are public
 * and can change at any time, so mesh() compares them with the values of the last build on each
 * call, and LocalBounds goes through it to measure the current shape.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.inherit<Renderer>()
        .field("mesh", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("uvTiling", &MeshRenderer::uvTiling)
        .field("center", &MeshRenderer::center);
}

const std::shared_ptr<Mesh>& MeshRenderer::mesh() const {
    if (custom_) return custom_;
    if (built_ && builtShape_ == shape && builtSize_ == size && builtTiling_ == uvTiling &&
        builtCenter_ == center)
        return built_;
    built_.reset();
    if (shape == "box") {
        built_ = Mesh::Box(size, uvTiling, center);
    } else if (shape == "quad") {
        built_ = Mesh::Quad(Vector2(size), uvTiling, center);
    } else if (shape != "none" && !warned_) {
        warned_ = true;
        Log::Error("MeshRenderer on \"" + gameObject().name + "\": unknown mesh \"" + shape +
                   "\" (use \"box\" or \"quad\"); nothing is drawn.");
    }
    // Recorded even when nothing was built. built_ is null then, so the next call comes through
    // here again, and warned_ keeps the error to one per renderer.
    builtShape_ = shape;
    builtSize_ = size;
    builtTiling_ = uvTiling;
    builtCenter_ = center;
    return built_;
}

bool MeshRenderer::LocalBounds(Vector3& mn, Vector3& mx) const {
    const auto& m = mesh();
    if (!m || m->indices.empty()) return false;
    mn = m->boundsMin();
    mx = m->boundsMax();
    return true;
}

VORTELAK_COMPONENT(MeshRenderer);

} // namespace engine
