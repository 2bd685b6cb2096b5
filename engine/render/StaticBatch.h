#pragma once
// Static geometry merged per material, layer and area of the map, so a school of walls draws in a
// few calls and each group still gets the point lights near it. The areas (cells) also index the
// merged renderers, so a view looks only at the cells it can see: its groups to draw, its members to
// check for changes and to mark visible.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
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
        int cell = 0;            ///< index into cells()
    };
    /// One square of the map: the groups whose triangles lie in it (inside boundsMin..boundsMax) and
    /// the members whose world box overlaps it (inside memberMin..memberMax).
    struct Cell {
        int x = 0, z = 0; ///< square index: x * cellSize .. (x + 1) * cellSize
        Vector3 boundsMin{1e30f}, boundsMax{-1e30f};
        Vector3 memberMin{1e30f}, memberMax{-1e30f};
        uint32_t layers = 0; ///< bit per layer of its groups and members
        std::vector<uint32_t> groups, members;
    };
    /// A merged renderer as the batch saw it.
    struct MemberInfo {
        const Renderer* renderer = nullptr;
        int layer = 0;
        bool hasBounds = false; ///< false: nothing to draw, never visible
        Vector3 boundsMin{0}, boundsMax{0};
    };

    /// Side of the square areas geometry is grouped by, in units.
    float cellSize = 80;

    /// Merges every enabled, active, static, opaque mesh renderer of the live scenes (but those given
    /// in `skip`). Vertices are in world space.
    void Build(const std::unordered_set<const Renderer*>& skip = {});
    /// True when a member was changed, moved, switched off or destroyed since Build; those go into
    /// `changed` (they are then better drawn one by one).
    bool CheckChanged(std::vector<const Renderer*>& changed) const;
    /// CheckChanged for the members of `cells` (all of them: they can be seen) and the next
    /// `budget` others in turn, so every member is looked at within members / budget frames.
    bool CheckChanged(const std::vector<uint32_t>& cells, size_t budget,
                      std::vector<const Renderer*>& changed);
    /// Appends the cells whose groups or members may be seen through `frustum` by a view of
    /// `layerMask`; only the cells under the frustum's corner box are tested. Returns how many were.
    int CellsInView(const Frustum& frustum, uint32_t layerMask, std::vector<uint32_t>& out) const;
    /// Members too large to file under squares; a view tests them one by one.
    const std::vector<uint32_t>& wideMembers() const { return wide_; }
    /// True when `r` was merged (and is still the renderer merged there, not a new one at its address).
    bool Contains(const Renderer* r) const;

    const std::vector<Vertex3D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<Cell>& cells() const { return cells_; }
    size_t memberCount() const { return members_.size(); }
    /// Member `i` (an index from Cell::members).
    const MemberInfo& member(size_t i) const { return members_[i].info; }
    /// The renderer of member `i`, or null once destroyed.
    Renderer* memberRenderer(size_t i) const;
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
        mutable uint64_t stamp = 0; ///< the transform's change stamp when `matrix` was last found equal
        MemberInfo info;
    };
    /// Triangles of one material, layer and square, gathered before they are laid out in one run.
    struct Pending {
        std::shared_ptr<Material> material;
        int layer = 0;
        std::vector<Vertex3D> verts;
        std::vector<uint32_t> idx;
        Vector3 mn{1e30f}, mx{-1e30f};
        bool white = true, flat = true;
    };
    using PendingKey = std::tuple<const Material*, int, int, int>; // material, layer, square x, z
    using PendingGroups = std::map<PendingKey, Pending>;
    void AddMember(MeshRenderer& r, PendingGroups& pending);
    /// Cuts `tri` (world space) into pieces no longer than a cell side, each into the group of its square.
    void AddTriangle(const std::array<Vertex3D, 3>& tri, const std::shared_ptr<Material>& mat, int layer,
                     PendingGroups& pending) const;
    void MakeGroups(PendingGroups& pending, std::map<std::pair<int, int>, uint32_t>& cellOf);
    /// Index of the cell of square (x, z), made when there is none.
    uint32_t CellAt(int x, int z, std::map<std::pair<int, int>, uint32_t>& cellOf);
    /// Files member `m` under every cell its box overlaps (under `wide_` when that is too many).
    void IndexMember(uint32_t m, std::map<std::pair<int, int>, uint32_t>& cellOf);
    bool Changed(const Member& m) const;
    static uint64_t SquareKey(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }

    std::vector<Vertex3D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Group> groups_;
    std::vector<Member> members_;
    std::unordered_map<const Renderer*, uint32_t> memberOf_;
    std::vector<Cell> cells_;
    std::unordered_map<uint64_t, uint32_t> cellIndex_; // square (x, z) -> index into cells_
    int minX_ = 0, maxX_ = -1, minZ_ = 0, maxZ_ = -1;  // squares that have a cell
    std::vector<uint32_t> wide_;                       // members too large to file by square: always in view
    std::vector<uint32_t> checkStamp_;                 // per member: the check that last looked at it
    uint32_t checkCount_ = 0;
    size_t checkCursor_ = 0;
    float builtCellSize_ = 80;
    uint64_t version_ = 0;
    bool built_ = false;
};

} // namespace engine
