#pragma once
// Static geometry merged per material, layer and area of the map, so a school of walls draws in a
// few calls and each group still gets the point lights near it.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace engine {

class MeshRenderer;
class Renderer;

class StaticBatch {
public:
    struct Group {
        std::shared_ptr<Material> material;
        int layer = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        Vector3 boundsMin{0}, boundsMax{0};
        bool whiteColors = true; ///< every vertex colour is white (the shader skips them)
        bool flatNormals = true; ///< each triangle has one normal (the shader skips normalising)
    };

    /// Side of the square areas geometry is grouped by, in units.
    float cellSize = 80;

    /// Merges every enabled, active, static, opaque mesh renderer of the live scenes (but those given
    /// in `skip`). Vertices are in world space.
    void Build(const std::unordered_set<const Renderer*>& skip = {});
    /// True when a member was changed, moved, switched off or destroyed since Build; those go into
    /// `changed` (they are then better drawn one by one).
    bool CheckChanged(std::vector<const Renderer*>& changed) const;
    /// True when `r` was merged.
    bool Contains(const Renderer* r) const { return members_set_.count(r) > 0; }

    const std::vector<Vertex3D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Group>& groups() const { return groups_; }
    size_t memberCount() const { return members_.size(); }
    /// Bumped by every Build (the renderer uploads again).
    uint64_t version() const { return version_; }
    bool built() const { return built_; }
    void Clear();

private:
    struct Member {
        Ref<MeshRenderer> renderer;
        const Renderer* raw = nullptr;
        std::vector<const Material*> materials;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        Matrix4 matrix{1};
    };
    std::vector<Vertex3D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Group> groups_;
    std::vector<Member> members_;
    std::unordered_set<const Renderer*> members_set_;
    uint64_t version_ = 0;
    bool built_ = false;
};

} // namespace engine
