// The builder's small tools: objects made under a parent at a world position (named by id for
// scene data), shared materials by texture with a plain colour when the texture is not built,
// box and mesh-box colliders, shape and custom-mesh renderers, and the baked point lamps. Also the
// two grid helpers the door, window and exit stages share.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using nlohmann::json;

namespace level_detail {

bool PassageAlongZ(const TileMap& m, int i, int j) {
    return m.Open(i, j - 1) && m.Open(i, j + 1) && !(m.Open(i - 1, j) && m.Open(i + 1, j));
}

float YawOf(int dx, int dz) {
    if (dz > 0) return 0;
    if (dx > 0) return 90;
    if (dz < 0) return 180;
    return 270;
}

} // namespace level_detail

namespace {

/// Triangles of a box of `size` around `c`, for mesh colliders.
void BoxTriangles(Vector3 size, Vector3 c, std::vector<Vector3>& v, std::vector<uint32_t>& idx) {
    const Vector3 h = size * 0.5f;
    v.clear();
    for (int k = 0; k < 8; ++k)
        v.push_back(c + Vector3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z));
    idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

} // namespace

GameObject* LevelBuilder::Impl::Make(const std::string& name, GameObject* parent, Vector3 worldPos, float yaw,
                                     bool isStatic, const std::string& id) {
    GameObject* go = ctx.engine.CreateObjectIn(ctx.scene, name, parent ? &parent->transform() : nullptr);
    go->transform().SetPosition(worldPos);
    if (yaw != 0) go->transform().SetRotation(Euler(0, yaw, 0));
    go->isStatic = isStatic;
    if (!id.empty()) ctx.RegisterId(id, go);
    ++b.stats_.objects;
    return go;
}

std::shared_ptr<Material> LevelBuilder::Impl::Mat(const std::string& texture, Color fallback, bool cutout) {
    const std::string key = texture + (cutout ? "#cut" : "");
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    std::shared_ptr<Material> m;
    if (Assets::Find(texture)) {
        json j = {{"texture", texture}};
        if (cutout) j["alphaCutoff"] = 0.5;
        std::string error;
        m = Material::FromJson(j, error);
        if (!error.empty()) Log::Warning("TileMap: material for " + texture + ": " + error);
    } else {
        missingTextures.insert(texture);
        m = Material::Colored(fallback);
    }
    if (cutout) m->doubleSided = true;
    m->name = "lvl_" + key;
    materials[key] = m;
    return m;
}

void LevelBuilder::Impl::Box(GameObject* go, Vector3 size, Vector3 center, bool trigger, bool enabled) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    if (!enabled) c->SetEnabled(false);
}

void LevelBuilder::Impl::MeshBoxCollider(GameObject* go, Vector3 size, Vector3 center, bool trigger) {
    auto* c = go->AddComponent<MeshCollider>();
    std::vector<Vector3> v;
    std::vector<uint32_t> idx;
    BoxTriangles(size, center, v, idx);
    c->SetTriangles(std::move(v), std::move(idx));
    c->isTrigger = trigger;
}

MeshRenderer* LevelBuilder::Impl::Shape(GameObject* go, const char* shape, Vector3 size, Vector3 center,
                                        std::shared_ptr<Material> m, Vector2 tiling) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->center = center;
    r->uvTiling = tiling;
    r->SetSharedMaterial(std::move(m));
    return r;
}

void LevelBuilder::Impl::Custom(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = "none";
    r->SetMesh(std::move(mesh));
    r->SetSharedMaterial(std::move(m));
}

void LevelBuilder::Impl::PointLight(GameObject* parent, Vector3 pos, float range, float intensity) {
    // A dimmed school (the dark mode) scales every lamp; at 0 there are none.
    intensity *= lampIntensity;
    if (intensity <= 0) return;
    // Lamps never move: static, so their light is baked into the lightmap.
    GameObject* go = Make("Light", parent, pos, 0, true);
    auto* l = go->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = Color(1.0f, 0.96f, 0.88f, 1);
    l->range = range;
    l->intensity = intensity;
    ++b.stats_.lights;
}
