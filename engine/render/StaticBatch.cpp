// Build merges the static mesh renderers in world space: each triangle (cut to at most a cell side)
// goes to the group of its material, layer and the square under its centre. Then each group and each
// member is filed under its cell(s): a group under the square it was merged for, a member under every
// square its world box overlaps. A view walks only the squares under its corner box.
#include "engine/render/StaticBatch.h"

#include "engine/core/Engine.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace engine {

// Puts the batch back to empty but leaves cellSize, builtCellSize_ and checkCount_ as they are.
// The version goes up here, so a bare Clear is seen as a change just as a Build is.
void StaticBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    groups_.clear();
    members_.clear();
    memberOf_.clear();
    cells_.clear();
    cellIndex_.clear();
    wide_.clear();
    checkStamp_.clear();
    checkCursor_ = 0;
    // A maximum below the minimum stands for an empty range of squares; Build replaces it when
    // there is at least one cell.
    minX_ = minZ_ = 0;
    maxX_ = maxZ_ = -1;
    built_ = false;
    ++version_;
}

// Works in a fixed order: members are copied and their triangles sorted into `pending`, the groups
// are laid out, and then the members are filed. MakeGroups and IndexMember share `cellOf`, so a
// group and a member of the same square end up in one Cell. The square index and its range come
// last, when no more cells are added.
void StaticBatch::Build(const std::unordered_set<const Renderer*>& skip) {
    Clear();
    built_ = true;
    PendingGroups pending;
    for (Renderer* base : Renderer::allRenderers()) {
        auto* r = dynamic_cast<MeshRenderer*>(base);
        if (!r || !r->batchable() || r->destroyPending() || skip.count(r) || r->sharedMaterials.empty())
            continue;
        const auto& mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        // One missing or transparent material keeps the whole renderer out, even if its other
        // slots are opaque, so a renderer is merged completely or not at all.
        bool opaque = true;
        for (auto& m : r->sharedMaterials)
            if (!m || m->transparent) opaque = false;
        if (opaque) AddMember(*r, pending);
    }
    // Views and member filing use this copy, so setting cellSize after a Build has no effect on
    // the squares until the next Build.
    builtCellSize_ = cellSize;
    std::map<std::pair<int, int>, uint32_t> cellOf;
    MakeGroups(pending, cellOf);
    for (uint32_t m = 0; m < members_.size(); ++m) IndexMember(m, cellOf);
    for (uint32_t i = 0; i < cells_.size(); ++i) {
        const Cell& c = cells_[i];
        cellIndex_[SquareKey(c.x, c.z)] = i;
        // The first cell sets the range outright and later ones widen it. Starting from Clear's 0
        // and -1 would pull square 0 into a map that lies wholly elsewhere.
        minX_ = i ? std::min(minX_, c.x) : c.x;
        maxX_ = i ? std::max(maxX_, c.x) : c.x;
        minZ_ = i ? std::min(minZ_, c.z) : c.z;
        maxZ_ = i ? std::max(maxZ_, c.z) : c.z;
    }
    // Zero means not looked at yet: CheckChanged steps its counter before use and skips zero when
    // it wraps, so a fresh stamp can't match.
    checkStamp_.assign(members_.size(), 0);
}

// Takes a snapshot of the renderer for Changed to compare with later, then sends its triangles on
// in world space. The mesh and material pointers in the snapshot are compared and not followed, so
// they need not keep their objects alive.
void StaticBatch::AddMember(MeshRenderer& r, PendingGroups& pending) {
    const auto& mesh = r.mesh();
    Member mem;
    mem.renderer.reset(&r);
    mem.raw = &r;
    mem.mesh = mesh.get();
    mem.meshVersion = mesh->version();
    mem.matrix = r.transform().localToWorldMatrix();
    mem.stamp = r.transform().changeStamp();
    for (auto& m : r.sharedMaterials) mem.materials.push_back(m.get());
    mem.info.renderer = &r;
    mem.info.layer = r.gameObject().layer;
    mem.info.hasBounds = r.WorldBounds(mem.info.boundsMin, mem.info.boundsMax);

    // Normals need the inverse transpose to stay at right angles to a surface under uneven scale.
    // With a scale of (2, 1, 1), the slope normal (1, 1, 0) has to become (0.5, 1, 0) before
    // normalising, not (2, 1, 0).
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(mem.matrix)));
    // A mirrored transform turns the winding around; put it back so back faces stay culled.
    const bool mirrored = glm::determinant(glm::mat3(mem.matrix)) < 0;
    std::vector<Vertex3D> world(mesh->vertices.size());
    for (size_t i = 0; i < world.size(); ++i) {
        world[i] = mesh->vertices[i];
        world[i].position = Vector3(mem.matrix * Vector4(world[i].position, 1));
        world[i].normal = SafeNormalize(normalMat * world[i].normal);
    }
    for (size_t slot = 0; slot < r.sharedMaterials.size(); ++slot) {
        const SubMesh sm = mesh->submesh(slot);
        const uint32_t end =
            std::min<uint32_t>(sm.firstIndex + sm.indexCount, static_cast<uint32_t>(mesh->indices.size()));
        // Stops before an incomplete triangle. With firstIndex 6 and end 14, the triangles at 6
        // and 9 are taken, and indices 12 and 13 are left out.
        for (uint32_t i = sm.firstIndex; i + 2 < end; i += 3) {
            std::array<Vertex3D, 3> t{world[mesh->indices[i]], world[mesh->indices[i + 1]],
                                      world[mesh->indices[i + 2]]};
            if (mirrored) std::swap(t[1], t[2]);
            AddTriangle(t, r.sharedMaterials[slot], mem.info.layer, pending);
        }
    }
    // The size before push_back is the index the member is about to get, so the two lines belong
    // in this order.
    memberOf_[&r] = static_cast<uint32_t>(members_.size());
    members_.push_back(std::move(mem));
}

void StaticBatch::AddTriangle(const std::array<Vertex3D, 3>& tri, const std::shared_ptr<Material>& mat,
                              int layer, PendingGroups& pending) const {
    // Big faces (a floor under the whole school) are cut into pieces no longer than a cell, so each
    // piece gets the lights near it.
    std::vector<std::array<Vertex3D, 3>> stack{tri};
    // Halves the longest edge until no edge is longer than cellSize, which must be above zero for
    // this to end. With a side of 80, an edge of 200 becomes 100 and then 50. An edge is cut by
    // its own length and at its own midpoint, so two triangles with the same edge are cut at the
    // same points and no crack opens between them.
    while (!stack.empty()) {
        // A copy, not a reference: pop_back ends the life of the stack's element, and p, q and o
        // below refer into `t` while the halves are pushed.
        auto t = stack.back();
        stack.pop_back();
        const float l0 = glm::length(t[1].position - t[0].position);
        const float l1 = glm::length(t[2].position - t[1].position);
        const float l2 = glm::length(t[0].position - t[2].position);
        const float longest = std::max({l0, l1, l2});
        if (longest > cellSize) {
            // Edge e runs from corner e to the next one, and `o` is the corner facing it. For e =
            // 1 that is p = t[1], q = t[2], o = t[0]; the halves (p, m, o) and (m, q, o) keep the
            // winding of the whole.
            const int e = longest == l0 ? 0 : (longest == l1 ? 1 : 2);
            const Vertex3D& p = t[e];
            const Vertex3D& q = t[(e + 1) % 3];
            Vertex3D m;
            m.position = (p.position + q.position) * 0.5f;
            m.normal = SafeNormalize(p.normal + q.normal);
            m.uv = (p.uv + q.uv) * 0.5f;
            m.color = (p.color + q.color) * 0.5f;
            const Vertex3D& o = t[(e + 2) % 3];
            stack.push_back({p, m, o});
            stack.push_back({m, q, o});
            continue;
        }
        const Vector3 centre = (t[0].position + t[1].position + t[2].position) / 3.0f;
        // floor rather than a plain cast, which rounds towards zero and would join the squares on
        // both sides of the origin. At a side of 80, x = -10 gives -0.125 and so square -1, while
        // x = 10 gives square 0.
        const int cx = static_cast<int>(std::floor(centre.x / cellSize));
        const int cz = static_cast<int>(std::floor(centre.z / cellSize));
        auto& pend = pending[PendingKey{mat.get(), layer, cx, cz}];
        if (!pend.material) {
            pend.material = mat;
            pend.layer = layer;
        }
        const auto same = [](const Vector3& a, const Vector3& b) {
            return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f)));
        };
        // One triangle with differing normals, or with a normal not of unit length, clears the
        // flag for the whole group, since the shader then has to normalise. `white` below works
        // the same way for colours.
        pend.flat = pend.flat && same(t[0].normal, t[1].normal) && same(t[0].normal, t[2].normal) &&
                    std::abs(glm::length(t[0].normal) - 1.0f) < 1e-4f;
        for (const Vertex3D& v : t) {
            pend.white = pend.white && v.color == Color(1, 1, 1, 1);
            // The index is taken before the vertex is added, so it names that vertex. Triangles
            // share no vertices here, and idx simply counts 0, 1, 2 and on.
            pend.idx.push_back(static_cast<uint32_t>(pend.verts.size()));
            pend.verts.push_back(v);
            pend.mn = glm::min(pend.mn, v.position);
            pend.mx = glm::max(pend.mx, v.position);
        }
    }
}

void StaticBatch::MakeGroups(PendingGroups& pending, std::map<std::pair<int, int>, uint32_t>& cellOf) {
    // The merged arrays live as long as the batch: sized once, not grown by doubling (up to twice).
    size_t vertexCount = vertices_.size(), indexCount = indices_.size();
    for (const auto& [key, p] : pending) vertexCount += p.verts.size(), indexCount += p.idx.size();
    vertices_.reserve(vertexCount);
    indices_.reserve(indexCount);
    for (auto& [key, p] : pending) {
        Group g;
        // CellAt may grow cells_ and move its elements, so the reference to the cell is taken
        // after this call and lasts until the next one.
        g.cell = static_cast<int>(CellAt(std::get<2>(key), std::get<3>(key), cellOf));
        Cell& cell = cells_[g.cell];
        cell.groups.push_back(static_cast<uint32_t>(groups_.size()));
        cell.boundsMin = glm::min(cell.boundsMin, p.mn);
        cell.boundsMax = glm::max(cell.boundsMax, p.mx);
        // Masking with 31 keeps the shift within the 32-bit mask; a layer of 33 would share the
        // bit of layer 1.
        cell.layers |= 1u << (p.layer & 31);
        g.material = p.material;
        g.layer = p.layer;
        g.firstIndex = static_cast<uint32_t>(indices_.size());
        g.indexCount = static_cast<uint32_t>(p.idx.size());
        g.boundsMin = p.mn;
        g.boundsMax = p.mx;
        g.whiteColors = p.white;
        g.flatNormals = p.flat;
        // Pending indices count from 0 within their group and are shifted to where its vertices
        // start. With 300 vertices already laid out, 0, 1, 2 become 300, 301, 302.
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), p.verts.begin(), p.verts.end());
        for (uint32_t i : p.idx) indices_.push_back(base + i);
        groups_.push_back(std::move(g));
    }
}

uint32_t StaticBatch::CellAt(int x, int z, std::map<std::pair<int, int>, uint32_t>& cellOf) {
    // emplace offers the next free index and keeps the old entry if the square is known. Only a
    // fresh entry adds a Cell, so the index in the map matches its place in cells_.
    auto [it, fresh] = cellOf.emplace(std::make_pair(x, z), static_cast<uint32_t>(cells_.size()));
    if (fresh) {
        Cell c;
        c.x = x;
        c.z = z;
        cells_.push_back(std::move(c));
    }
    return it->second;
}

void StaticBatch::IndexMember(uint32_t m, std::map<std::pair<int, int>, uint32_t>& cellOf) {
    const MemberInfo& info = members_[m].info;
    if (!info.hasBounds) return; // never visible; its changes are found in turn
    // The squares stay floats until they are known to be small, because casting a float beyond the
    // range of int is undefined. At a side of 80, a box from x = -10 to 90 gives -1 to 1, which is
    // three squares.
    const float x0 = std::floor(info.boundsMin.x / builtCellSize_),
                x1 = std::floor(info.boundsMax.x / builtCellSize_);
    const float z0 = std::floor(info.boundsMin.z / builtCellSize_),
                z1 = std::floor(info.boundsMax.z / builtCellSize_);
    // A member over very many squares (or far out) is cheaper kept aside and tested on its own.
    if (!(x1 - x0 < 16 && z1 - z0 < 16) || std::abs(x0) > 1e6f || std::abs(z0) > 1e6f) {
        // The limit lets through up to 16 squares a side. The test is a negated "less than", so a
        // box with NaN in it also ends up here instead of reaching the casts below.
        wide_.push_back(m);
        return;
    }
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
        for (int z = static_cast<int>(z0); z <= static_cast<int>(z1); ++z) {
            Cell& c = cells_[CellAt(x, z, cellOf)];
            c.members.push_back(m);
            // Takes in the member's whole box, not just the part over this square, so the cell
            // passes the view test wherever the member may be seen.
            c.memberMin = glm::min(c.memberMin, info.boundsMin);
            c.memberMax = glm::max(c.memberMax, info.boundsMax);
            c.layers |= 1u << (info.layer & 31);
        }
}

Renderer* StaticBatch::memberRenderer(size_t i) const { return members_[i].renderer.get(); }

bool StaticBatch::Contains(const Renderer* r) const {
    auto it = memberOf_.find(r);
    // The map is keyed by a bare address; comparing with the Ref, which is null once the renderer
    // is gone, rules out a newcomer at the same address.
    return it != memberOf_.end() && members_[it->second].renderer.get() == r;
}

int StaticBatch::CellsInView(const Frustum& frustum, uint32_t layerMask, std::vector<uint32_t>& out) const {
    if (cells_.empty()) return 0;
    int tested = 0;
    auto test = [&](uint32_t i) {
        const Cell& c = cells_[i];
        ++tested;
        if (!(c.layers & layerMask)) return;
        // Groups and members have boxes of their own, as they can reach differently far. An empty
        // list is ruled out first because its box is still inside out (1e30 to -1e30).
        const bool groups = !c.groups.empty() && frustum.Intersects(c.boundsMin, c.boundsMax);
        const bool members = !c.members.empty() && frustum.Intersects(c.memberMin, c.memberMax);
        if (groups || members) out.push_back(i);
    };
    // Squares under the view's corner box, one more on each side: a group's triangles reach less than
    // a cell side past its square.
    const float cs = builtCellSize_;
    // Worked out in double and clamped to the squares in use, so the casts to int below stay in
    // range however far the view reaches.
    const double x0 = std::max<double>(minX_, std::floor(frustum.boxMin.x / cs) - 1);
    const double x1 = std::min<double>(maxX_, std::floor(frustum.boxMax.x / cs) + 1);
    const double z0 = std::max<double>(minZ_, std::floor(frustum.boxMin.z / cs) - 1);
    const double z1 = std::min<double>(maxZ_, std::floor(frustum.boxMax.z / cs) + 1);
    if (x1 < x0 || z1 < z0) return 0;
    // When the range holds at least as many squares as there are cells, going through the list
    // costs less than looking up each square. A range of 10 by 10 against 60 cells takes the list;
    // cells outside the range are then sorted out by the frustum test.
    if ((x1 - x0 + 1) * (z1 - z0 + 1) >= static_cast<double>(cells_.size())) {
        for (uint32_t i = 0; i < cells_.size(); ++i) test(i);
        return tested;
    }
    for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
        for (int z = static_cast<int>(z0); z <= static_cast<int>(z1); ++z) {
            auto it = cellIndex_.find(SquareKey(x, z));
            if (it != cellIndex_.end()) test(it->second);
        }
    return tested;
}

bool StaticBatch::Changed(const Member& m) const {
    MeshRenderer* r = m.renderer.get();
    // Comparing the list sizes first makes the indexing in the loop below valid. A destroyed
    // renderer gives a null Ref and counts as changed.
    bool same = r && r->isActiveAndEnabled() && !r->destroyPending() &&
                r->sharedMaterials.size() == m.materials.size();
    if (same) {
        for (size_t i = 0; i < m.materials.size() && same; ++i)
            same = r->sharedMaterials[i].get() == m.materials[i];
        const auto& mesh = r->mesh();
        same = same && mesh.get() == m.mesh && mesh->version() == m.meshVersion;
        // The matrix is compared only when the transform may have moved since it last matched.
        const Transform& t = r->transform();
        // A transform that was touched but ended up in the same place gets its new stamp stored,
        // which spares the next check the matrix. One that really moved keeps the old stamp, so it
        // is compared again each time and counts as unchanged once it is back.
        if (same && t.changeStamp() != m.stamp) {
            same = t.localToWorldMatrix() == m.matrix;
            if (same) m.stamp = t.changeStamp();
        }
    }
    return !same;
}

// The full scan: it looks at every member and leaves the stamps and the cursor of the budgeted
// check alone.
bool StaticBatch::CheckChanged(std::vector<const Renderer*>& changed) const {
    for (const Member& m : members_)
        if (Changed(m)) changed.push_back(m.raw);
    return !changed.empty();
}

bool StaticBatch::CheckChanged(const std::vector<uint32_t>& cells, size_t budget,
                               std::vector<const Renderer*>& changed) {
    const size_t before = changed.size();
    if (++checkCount_ == 0) { // the stamps wrapped round: start them again
        std::fill(checkStamp_.begin(), checkStamp_.end(), 0);
        checkCount_ = 1;
    }
    // A member can be filed under several cells and also come up in turn; the stamp makes sure it
    // is tested and reported once per call.
    auto check = [&](uint32_t m) {
        if (checkStamp_[m] == checkCount_) return;
        checkStamp_[m] = checkCount_;
        if (Changed(members_[m])) changed.push_back(members_[m].raw);
    };
    for (uint32_t c : cells)
        for (uint32_t m : cells_[c].members) check(m);
    // No cell leads to the wide members, so they are checked on every call.
    for (uint32_t m : wide_) check(m);
    // Cells hold only members with a box: the rest (and those out of view) are looked at in turn.
    for (size_t k = 0; k < budget && !members_.empty(); ++k) {
        // The cursor carries on from the last call. With 1000 members and a budget of 50, a full
        // round takes 20 calls; a member already stamped in this call still uses up one step.
        if (checkCursor_ >= members_.size()) checkCursor_ = 0;
        check(static_cast<uint32_t>(checkCursor_++));
    }
    return changed.size() > before;
}

} // namespace engine
