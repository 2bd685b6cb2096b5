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

void StaticBatch::Clear() {
    vertices_.clear();
    indices_.clear();
    groups_.clear();
    members_.clear();
    members_set_.clear();
    built_ = false;
    ++version_;
}

void StaticBatch::Build(const std::unordered_set<const Renderer*>& skip) {
    Clear();
    built_ = true;
    struct Pending {
        std::shared_ptr<Material> material;
        int layer;
        std::vector<Vertex3D> verts;
        std::vector<uint32_t> idx;
        Vector3 mn{1e30f}, mx{-1e30f};
        bool white = true, flat = true;
    };
    using Key = std::tuple<const Material*, int, int, int>;
    std::map<Key, Pending> pending;
    for (Renderer* base : Renderer::allRenderers()) {
        auto* r = dynamic_cast<MeshRenderer*>(base);
        if (!r || !r->batchable() || r->destroyPending() || skip.count(r) || r->sharedMaterials.empty())
            continue;
        const auto& mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        bool opaque = true;
        for (auto& m : r->sharedMaterials)
            if (!m || m->transparent) opaque = false;
        if (!opaque) continue;

        Member mem;
        mem.renderer.reset(r);
        mem.raw = r;
        mem.mesh = mesh.get();
        mem.meshVersion = mesh->version();
        mem.matrix = r->transform().localToWorldMatrix();
        for (auto& m : r->sharedMaterials) mem.materials.push_back(m.get());

        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(mem.matrix)));
        // A mirrored transform turns the winding around; put it back so back faces stay culled.
        const bool mirrored = glm::determinant(glm::mat3(mem.matrix)) < 0;
        const int layer = r->gameObject().layer;
        std::vector<Vertex3D> world(mesh->vertices.size());
        for (size_t i = 0; i < world.size(); ++i) {
            world[i] = mesh->vertices[i];
            world[i].position = Vector3(mem.matrix * Vector4(world[i].position, 1));
            world[i].normal = SafeNormalize(normalMat * world[i].normal);
        }
        for (size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
            const SubMesh sm = mesh->submesh(slot);
            const auto& mat = r->sharedMaterials[slot];
            const uint32_t end = std::min<uint32_t>(sm.firstIndex + sm.indexCount,
                                                    static_cast<uint32_t>(mesh->indices.size()));
            for (uint32_t i = sm.firstIndex; i + 2 < end; i += 3) {
                Vertex3D a = world[mesh->indices[i]], b = world[mesh->indices[i + 1]],
                         c = world[mesh->indices[i + 2]];
                if (mirrored) std::swap(b, c);
                // Big faces (a floor under the whole school) are cut into pieces no longer than a cell,
                // so each piece gets the lights near it.
                std::vector<std::array<Vertex3D, 3>> stack{{a, b, c}};
                while (!stack.empty()) {
                    auto t = stack.back();
                    stack.pop_back();
                    const float l0 = glm::length(t[1].position - t[0].position);
                    const float l1 = glm::length(t[2].position - t[1].position);
                    const float l2 = glm::length(t[0].position - t[2].position);
                    const float longest = std::max({l0, l1, l2});
                    if (longest > cellSize) {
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
                    const int cx = static_cast<int>(std::floor(centre.x / cellSize));
                    const int cz = static_cast<int>(std::floor(centre.z / cellSize));
                    auto& pend = pending[Key{mat.get(), layer, cx, cz}];
                    if (!pend.material) {
                        pend.material = mat;
                        pend.layer = layer;
                    }
                    const auto same = [](const Vector3& a, const Vector3& b) {
                        return glm::all(glm::lessThan(glm::abs(a - b), Vector3(1e-5f)));
                    };
                    pend.flat = pend.flat && same(t[0].normal, t[1].normal) &&
                                same(t[0].normal, t[2].normal) &&
                                std::abs(glm::length(t[0].normal) - 1.0f) < 1e-4f;
                    for (const Vertex3D& v : t) {
                        pend.white = pend.white && v.color == Color(1, 1, 1, 1);
                        pend.idx.push_back(static_cast<uint32_t>(pend.verts.size()));
                        pend.verts.push_back(v);
                        pend.mn = glm::min(pend.mn, v.position);
                        pend.mx = glm::max(pend.mx, v.position);
                    }
                }
            }
        }
        members_set_.insert(r);
        members_.push_back(std::move(mem));
    }
    for (auto& [key, p] : pending) {
        Group g;
        g.material = p.material;
        g.layer = p.layer;
        g.firstIndex = static_cast<uint32_t>(indices_.size());
        g.indexCount = static_cast<uint32_t>(p.idx.size());
        g.boundsMin = p.mn;
        g.boundsMax = p.mx;
        g.whiteColors = p.white;
        g.flatNormals = p.flat;
        const uint32_t base = static_cast<uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), p.verts.begin(), p.verts.end());
        for (uint32_t i : p.idx) indices_.push_back(base + i);
        groups_.push_back(std::move(g));
    }
}

bool StaticBatch::CheckChanged(std::vector<const Renderer*>& changed) const {
    for (const Member& m : members_) {
        MeshRenderer* r = m.renderer.get();
        bool same = r && r->isActiveAndEnabled() && !r->destroyPending() &&
                    r->sharedMaterials.size() == m.materials.size();
        if (same) {
            for (size_t i = 0; i < m.materials.size() && same; ++i)
                same = r->sharedMaterials[i].get() == m.materials[i];
            const auto& mesh = r->mesh();
            same = same && mesh.get() == m.mesh && mesh->version() == m.meshVersion &&
                   r->transform().localToWorldMatrix() == m.matrix;
        }
        if (!same) changed.push_back(m.raw);
    }
    return !changed.empty();
}

} // namespace engine
