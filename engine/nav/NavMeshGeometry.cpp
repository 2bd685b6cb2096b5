// What a bake takes in: the scene's settings["navmesh"] read over the defaults, and the static
// solid colliders of live objects as world triangles. Boxes go in as their twelve triangles,
// spheres and capsules as their bounding boxes, mesh colliders triangle by triangle with the
// normal turned up, since the level builder's winding is not to be trusted.
#include "engine/core/JsonRead.h"
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>

namespace engine {

namespace {
// Appends a box as triangles in world space. Each corner goes through the transform by itself, so
// a turned or scaled box keeps its true shape, and `abs` lets a negative size give the same box as
// a positive one.
void AddBox(NavGeometry& g, const Transform& t, const Vector3& center, const Vector3& size) {
    const Vector3 h = glm::abs(size) * 0.5f;
    Vector3 c[8];
    // The bits of `i` choose the sign on each axis: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        c[i] = t.TransformPoint(center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    const Vector3 mid = t.TransformPoint(center);
    // Faces as corner numbers (bit 0 x, bit 1 y, bit 2 z).
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // The direction from the box's middle to the face's middle tells `AddTriangle` which side
        // is outside, so the corner order in `faces` need not wind consistently, even under a
        // mirroring scale.
        const Vector3 fc = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        const Vector3 out = fc - mid;
        // Both triangles share the diagonal from corner 0 to corner 2 of the face, so each row of
        // `faces` must go around the face's edge.
        g.AddTriangle(&c[f[0]].x, &c[f[1]].x, &c[f[2]].x, &out.x);
        g.AddTriangle(&c[f[0]].x, &c[f[2]].x, &c[f[3]].x, &out.x);
    }
}
} // namespace

NavMeshSettings NavMeshSystem::ReadSettings(const Scene& scene) {
    NavMeshSettings s;
    const auto& all = scene.settings;
    // A scene without the key gets the defaults silently; only a value of the wrong type is
    // logged.
    if (!all.is_object() || !all.contains("navmesh")) return s;
    const auto& n = all["navmesh"];
    if (!n.is_object()) {
        Log::Error("Scene \"" + scene.name() +
                   "\": settings.navmesh must be an object; default navigation sizes used.");
        return s;
    }
    struct Field {
        const char* name;
        float* value;
        float lo, hi;
    };
    // Each row ties a key to the member of `s` it overwrites and to its limits. A refused value
    // leaves that member at its default without affecting the other keys.
    const Field fields[] = {
        {"agentRadius", &s.agentRadius, 0.05f, 10}, {"agentHeight", &s.agentHeight, 0.1f, 20},
        {"stepHeight", &s.stepHeight, 0, 10},       {"maxSlope", &s.maxSlope, 0, 89},
        {"cellSize", &s.cellSize, 0.05f, 2},        {"cellHeight", &s.cellHeight, 0.02f, 2},
        {"tileSize", &s.tileSize, 2, 100}};
    for (auto it = n.begin(); it != n.end(); ++it) {
        bool known = false;
        for (const Field& f : fields) {
            if (it.key() != f.name) continue;
            known = true;
            // The type test comes first, so the conversions only run on numbers.
            if (!it->is_number() || it->get<double>() < f.lo || it->get<double>() > f.hi)
                Log::Error("Scene \"" + scene.name() + "\": settings.navmesh." + f.name + " = " +
                           JsonBrief(*it) + " is not a number from " + std::to_string(f.lo) + " to " +
                           std::to_string(f.hi) + "; the default is used.");
            else
                *f.value = it->get<float>();
        }
        // Handled outside the table, which writes through float pointers. A fraction such as 2.5
        // is refused here, and the default stays.
        if (it.key() == "maxObstacles") {
            known = true;
            if (it->is_number_integer() && it->get<int>() > 0 && it->get<int>() <= 4096)
                s.maxObstacles = it->get<int>();
            else
                Log::Error("Scene \"" + scene.name() +
                           "\": settings.navmesh.maxObstacles must be 1 to 4096.");
        }
        if (!known)
            Log::Warning("Scene \"" + scene.name() + "\": settings.navmesh." + it.key() +
                         " is not a known setting.");
    }
    return s;
}

// Appends to `out` without clearing it.
void NavMeshSystem::CollectGeometry(Scene& scene, NavGeometry& out) {
    for (const auto& owned : scene.objects()) {
        GameObject& go = *owned;
        if (!go.isStatic || !go.activeInHierarchy()) continue;
        const Transform& t = go.transform();
        for (Collider* c : go.GetComponents<Collider>()) {
            // Character controllers turn up among the colliders too, and must be dropped before
            // the shape tests below.
            if (!c->enabled() || c->isTrigger || dynamic_cast<CharacterController*>(c)) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                AddBox(out, t, b->center, b->size);
            } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                AddBox(out, t, s->center,
                       Vector3(2 * s->radius)); // its bounding box is close enough to walk around
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                Vector3 size(2 * k->radius);
                // `direction` picks the long axis (0 x, 1 y, 2 z), clamped so that it can't index
                // outside the vector. Radius 0.5, height 2 and direction 1 give a 1 by 2 by 1 box;
                // a height of 0.6 is raised to the diameter, 1.
                size[std::clamp(k->direction, 0, 2)] = std::max(k->height, 2 * k->radius);
                AddBox(out, t, k->center, size);
            } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
                const auto& v = m->vertices();
                const auto& idx = m->indices();
                const Vector3 up(0, 1, 0);
                // Written as `i + 2 < size` so that an empty list can't wrap below zero; one or
                // two leftover indices are ignored.
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    // A bad index drops only its own triangle.
                    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                    const Vector3 a = t.TransformPoint(v[idx[i]]), b2 = t.TransformPoint(v[idx[i + 1]]),
                                  c2 = t.TransformPoint(v[idx[i + 2]]);
                    // Winding from the level builder is not trusted: floors face up.
                    out.AddTriangle(&a.x, &b2.x, &c2.x, &up.x);
                }
            }
        }
    }
}

} // namespace engine
