#include "engine/render/StaticBatch.h"

#include "engine/core/Engine.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"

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

        Vector3 wmn, wmx;
        TransformBox(mem.matrix, mesh->boundsMin(), mesh->boundsMax(), wmn, wmx);
        const Vector3 c = (wmn + wmx) * 0.5f;
        const int cx = static_cast<int>(std::floor(c.x / cellSize)),
                  cz = static_cast<int>(std::floor(c.z / cellSize));
        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(mem.matrix)));
        // A mirrored transform turns the winding around; put it back so back faces stay culled.
        const bool mirrored = glm::determinant(glm::mat3(mem.matrix)) < 0;
        const int layer = r->gameObject().layer;
        for (size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
            const SubMesh sm = mesh->submesh(slot);
            auto& p = pending[Key{r->sharedMaterials[slot].get(), layer, cx, cz}];
            if (!p.material) {
                p.material = r->sharedMaterials[slot];
                p.layer = layer;
            }
            // Only the vertices this range uses, renumbered.
            std::unordered_map<uint32_t, uint32_t> remap;
            for (uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount && i < mesh->indices.size();
                 ++i) {
                const uint32_t src = mesh->indices[i];
                auto [it, fresh] = remap.emplace(src, static_cast<uint32_t>(p.verts.size()));
                if (fresh) {
                    Vertex3D v = mesh->vertices[src];
                    v.position = Vector3(mem.matrix * Vector4(v.position, 1));
                    v.normal = SafeNormalize(normalMat * v.normal);
                    p.verts.push_back(v);
                    p.mn = glm::min(p.mn, v.position);
                    p.mx = glm::max(p.mx, v.position);
                }
                p.idx.push_back(it->second);
            }
            if (mirrored)
                for (size_t i = p.idx.size() - (sm.indexCount / 3) * 3; i + 2 < p.idx.size(); i += 3)
                    std::swap(p.idx[i + 1], p.idx[i + 2]);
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
