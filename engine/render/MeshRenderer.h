#pragma once
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

/// Draws a mesh with its materials. Scene data names a built-in shape ("mesh": "box" or "quad" with
/// "size", "uvTiling" and "center"); code may hand over any mesh with SetMesh.
class MeshRenderer : public Renderer {
public:
    /// "box", "quad" or "none" (a mesh given in code).
    std::string shape = "box";
    Vector3 size{1, 1, 1};
    Vector2 uvTiling{1, 1};
    Vector3 center{0, 0, 0};

    static void Reflect(TypeBuilder<MeshRenderer>& t);

    /// The mesh drawn: the one given with SetMesh, else the shape built from the fields (rebuilt when
    /// they change). Null for an unknown shape or "none" without a mesh.
    const std::shared_ptr<Mesh>& mesh() const;
    /// Draws `m` instead of the built-in shape.
    void SetMesh(std::shared_ptr<Mesh> m) { custom_ = std::move(m); }

    bool LocalBounds(Vector3& mn, Vector3& mx) const override;
    bool batchable() const override { return gameObject().isStatic; }

private:
    std::shared_ptr<Mesh> custom_;
    mutable std::shared_ptr<Mesh> built_;
    mutable std::string builtShape_;
    mutable Vector3 builtSize_{0}, builtCenter_{0};
    mutable Vector2 builtTiling_{0};
    mutable bool warned_ = false;
};

} // namespace engine
