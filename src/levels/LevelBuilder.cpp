#include "src/levels/LevelBuilder.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "src/common/Tags.h"
#include "src/levels/WallMerge.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace engine;
using nlohmann::json;

namespace {

constexpr float kT = TileMap::kTileSize;
constexpr float kH = TileMap::kWallHeight;
constexpr float kDoorWidth = 6, kDoorHeight = 8;

std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Passage direction through tile (i, j): +z when its north and south are open, else +x.
bool PassageAlongZ(const TileMap& m, int i, int j) {
    return m.Open(i, j - 1) && m.Open(i, j + 1) && !(m.Open(i - 1, j) && m.Open(i + 1, j));
}

/// Yaw (degrees) that turns local +z onto the world direction (dx, dz), axis-aligned.
float YawOf(int dx, int dz) {
    if (dz > 0) return 0;
    if (dx > 0) return 90;
    if (dz < 0) return 180;
    return 270;
}

/// Triangles of a box of `size` around `c`, for mesh colliders.
void BoxTriangles(Vector3 size, Vector3 c, std::vector<Vector3>& v, std::vector<uint32_t>& idx) {
    const Vector3 h = size * 0.5f;
    v.clear();
    for (int k = 0; k < 8; ++k)
        v.push_back(c + Vector3((k & 1) ? h.x : -h.x, (k & 2) ? h.y : -h.y, (k & 4) ? h.z : -h.z));
    idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
           2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

/// A quad mesh: `origin` is the bottom-left corner seen from the front, `right` and `up` span it.
std::shared_ptr<Mesh> QuadMesh(Vector3 origin, Vector3 right, Vector3 up, Vector2 uvRepeat) {
    const Vector3 n = glm::normalize(glm::cross(up, right)); // left-handed: faces the viewer
    std::vector<Vertex3D> v(4);
    v[0].position = origin;
    v[1].position = origin + right;
    v[2].position = origin + right + up;
    v[3].position = origin + up;
    v[0].uv = {0, uvRepeat.y};
    v[1].uv = {uvRepeat.x, uvRepeat.y};
    v[2].uv = {uvRepeat.x, 0};
    v[3].uv = {0, 0};
    for (auto& x : v) x.normal = n;
    return Mesh::FromTriangles(std::move(v), {0, 1, 2, 0, 2, 3});
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

json Expand(const json& j, const std::string& id, const std::string& owner) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        ReplaceAll(s, "$owner", owner);
        ReplaceAll(s, "$id", id);
        return s;
    }
    if (j.is_array() || j.is_object()) {
        json out = j;
        for (auto it = out.begin(); it != out.end(); ++it) *it = Expand(*it, id, owner);
        return out;
    }
    return j;
}

} // namespace

struct LevelBuilder::Impl {
    Impl(LevelBuilder& owner, GeneratorContext& c, const TileMap& m, const MapTable& t)
        : b(owner), ctx(c), map(m), table(t) {}
    LevelBuilder& b;
    GeneratorContext& ctx;
    const TileMap& map;
    const MapTable& table;
    GameObject* root = nullptr;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::set<std::string> missingTextures, missingTypes;
    bool ok = true;

    GameObject* Make(const std::string& name, GameObject* parent, Vector3 worldPos, float yaw = 0,
                     bool isStatic = false, const std::string& id = "") {
        GameObject* go = ctx.engine.CreateObjectIn(ctx.scene, name, parent ? &parent->transform() : nullptr);
        go->transform().SetPosition(worldPos);
        if (yaw != 0) go->transform().SetRotation(Euler(0, yaw, 0));
        go->isStatic = isStatic;
        if (!id.empty()) ctx.RegisterId(id, go);
        ++b.stats_.objects;
        return go;
    }

    /// A shared material showing `texture`, or a plain colour when the texture is not built.
    std::shared_ptr<Material> Mat(const std::string& texture, Color fallback, bool cutout = false) {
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

    void Box(GameObject* go, Vector3 size, Vector3 center, bool trigger, bool enabled = true) {
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->center = center;
        c->isTrigger = trigger;
        if (!enabled) c->SetEnabled(false);
    }
    void MeshBoxCollider(GameObject* go, Vector3 size, Vector3 center, bool trigger) {
        auto* c = go->AddComponent<MeshCollider>();
        std::vector<Vector3> v;
        std::vector<uint32_t> idx;
        BoxTriangles(size, center, v, idx);
        c->SetTriangles(std::move(v), std::move(idx));
        c->isTrigger = trigger;
    }
    MeshRenderer* Shape(GameObject* go, const char* shape, Vector3 size, Vector3 center,
                        std::shared_ptr<Material> m, Vector2 tiling = {1, 1}) {
        auto* r = go->AddComponent<MeshRenderer>();
        r->shape = shape;
        r->size = size;
        r->center = center;
        r->uvTiling = tiling;
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    void Custom(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m) {
        auto* r = go->AddComponent<MeshRenderer>();
        r->shape = "none";
        r->SetMesh(std::move(mesh));
        r->SetSharedMaterial(std::move(m));
    }
    void PointLight(GameObject* parent, Vector3 pos, float range, float intensity) {
        // Lamps never move: static, so their light is baked into the lightmap.
        GameObject* go = Make("Light", parent, pos, 0, true);
        auto* l = go->AddComponent<Light>();
        l->type = LightType::Point;
        l->color = Color(1.0f, 0.96f, 0.88f, 1);
        l->range = range;
        l->intensity = intensity;
        ++b.stats_.lights;
    }

    /// Applies the scene's "attach" entry for `kind` (and "attachById" for `id`) to `go`.
    void Attach(const std::string& kind, GameObject* go, const std::string& id,
                const std::string& owner = "") {
        const json& p = b.params_;
        if (p.contains("attach") && p["attach"].is_object() && p["attach"].contains(kind))
            ApplyAttachment(go, Expand(p["attach"][kind], id, owner));
        if (!id.empty() && p.contains("attachById") && p["attachById"].is_object() &&
            p["attachById"].contains(id))
            ApplyAttachment(go, Expand(p["attachById"][id], id, owner));
    }

    void ApplyAttachment(GameObject* go, const json& attachment) {
        if (!attachment.is_object()) {
            ctx.read.Error("TileMap: an \"attach\" entry must be an object (" + attachment.dump() + ")");
            return;
        }
        const std::string saved = ctx.read.path;
        ctx.read.path = go->name;
        if (attachment.contains("tag") && attachment["tag"].is_string())
            go->tag = attachment["tag"].get<std::string>();
        if (attachment.contains("layer") && attachment["layer"].is_number_integer())
            go->layer = attachment["layer"].get<int>();
        if (attachment.contains("components") && attachment["components"].is_array())
            for (const auto& cj : attachment["components"]) {
                const std::string type = cj.is_object() ? cj.value("type", "") : "";
                const TypeInfo* info = TypeRegistry::Find(type);
                if (!info || !info->create) {
                    if (missingTypes.insert(type).second)
                        Log::Warning("TileMap: component type \"" + type +
                                     "\" is not part of this build; the map's objects go without it.");
                    continue;
                }
                Component* c = nullptr;
                for (auto& existing : go->components())
                    if (existing->typeInfo() == info) c = existing.get();
                if (!c) c = go->AttachComponent(info->create());
                if (cj.contains("enabled") && cj["enabled"].is_boolean())
                    c->SetEnabled(cj["enabled"].get<bool>());
                ctx.read.path = go->name + ":" + type;
                ReadFields(*c, cj, ctx.read);
            }
        if (attachment.contains("children") && attachment["children"].is_array())
            for (const auto& child : attachment["children"])
                SceneFile::BuildObject(child, ctx.scene, &go->transform(), ctx.read, ctx.ids);
        if (attachment.contains("prefab") && attachment["prefab"].is_string())
            SceneFile::BuildObject(json{{"prefab", attachment["prefab"]}}, ctx.scene, &go->transform(),
                                   ctx.read, ctx.ids);
        ctx.read.path = saved;
    }

    /// Adds a component by type name (modules that may be missing from a build).
    Component* ByName(GameObject* go, const std::string& type, const json& fields = json::object()) {
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info || !info->create) {
            if (missingTypes.insert(type).second)
                Log::Warning("TileMap: component type \"" + type +
                             "\" is not part of this build; the map's " + "objects go without it.");
            return nullptr;
        }
        Component* c = go->AttachComponent(info->create());
        if (!fields.empty()) ReadFields(*c, fields, ctx.read);
        return c;
    }

    // ---- parts ----

    void Walls() {
        GameObject* walls = Make("Walls", root, {0, 0, 0}, 0, true);
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i)
                if (map.Kind(i, j) == TileKind::Wall) ++b.stats_.wallTiles;
        int n = 0;
        for (const TileRect& r : MergeWalls(map)) {
            const Vector3 c((r.i0 + r.i1 + 1) * kT / 2, kH / 2, (r.j0 + r.j1 + 1) * kT / 2);
            GameObject* go = Make("Wall " + std::to_string(n++), walls, c, 0, true);
            Box(go, {r.width() * kT, kH, r.depth() * kT}, {0, 0, 0}, false);
            ++b.stats_.wallBoxes;
        }
        GameObject* sides = Make("Wall Sides", root, {0, 0, 0}, 0, true);
        for (const WallStrip& s : VisibleWallStrips(map)) {
            const bool alongX = s.nz != 0;
            const int lo = alongX ? std::min(s.first.i, s.last.i) : std::min(s.first.j, s.last.j);
            const int hi = (alongX ? std::max(s.first.i, s.last.i) : std::max(s.first.j, s.last.j)) + 1;
            const float plane =
                alongX ? kT * s.first.j + (s.nz > 0 ? kT : 0) : kT * s.first.i + (s.nx > 0 ? kT : 0);
            // Seen from the open side, "right" is (-nz, nx) in (x, z).
            const Vector3 right(-s.nz, 0, s.nx);
            const float len = (hi - lo) * kT;
            const bool rightIsPlus = (alongX ? right.x : right.z) > 0;
            const float start = (rightIsPlus ? lo : hi) * kT;
            const Vector3 mid =
                alongX ? Vector3((lo + hi) * kT / 2, 0, plane) : Vector3(plane, 0, (lo + hi) * kT / 2);
            const Vector3 corner = alongX ? Vector3(start, 0, plane) : Vector3(plane, 0, start);
            GameObject* go = Make("Side", sides, mid, 0, true);
            Custom(go, QuadMesh(corner - mid, right * len, {0, kH, 0}, {len / kT, 1}), WallMaterial(s));
            ++b.stats_.wallStrips;
        }
    }

    std::shared_ptr<Material> WallMaterial(const WallStrip& s) {
        const Color plain(0.93f, 0.86f, 0.68f, 1);
        if (s.faces != TileKind::Room) return Mat("WallSchool", plain);
        // The wall north of a classroom carries the chalkboard; other room walls alternate posters.
        if (s.facesChar == 'r' && s.nz == -1) return Mat("WallChalkboard", Color(0.2f, 0.35f, 0.25f, 1));
        if ((s.first.i + s.first.j) % 2 == 0) return Mat("WallPoster", Color(0.95f, 0.8f, 0.6f, 1));
        return Mat("WallSchool", plain);
    }

    void FloorAndCeiling() {
        const float x0 = map.minI() * kT, x1 = (map.maxI() + 1) * kT;
        const float z0 = map.minJ() * kT, z1 = (map.maxJ() + 1) * kT;
        GameObject* floor = Make("Floor", root, {(x0 + x1) / 2, 0, (z0 + z1) / 2}, 0, true, "floor");
        Box(floor, {x1 - x0, 2, z1 - z0}, {0, -1, 0}, false);
        GameObject* ceiling = Make("Ceiling", root, {(x0 + x1) / 2, kH, (z0 + z1) / 2}, 0, true, "ceiling");
        auto floorMat = Mat("Floor", Color(0.8f, 0.8f, 0.78f, 1));
        auto ceilMat = Mat("Ceiling", Color(0.96f, 0.96f, 0.92f, 1));
        // Chunks of 4 x 4 tiles, so each piece is lit by the lamps near it.
        constexpr int kChunk = 4;
        for (int j = map.minJ(); j <= map.maxJ(); j += kChunk)
            for (int i = map.minI(); i <= map.maxI(); i += kChunk) {
                const int w = std::min(kChunk, map.maxI() + 1 - i), d = std::min(kChunk, map.maxJ() + 1 - j);
                bool any = false;
                for (int jj = j; jj < j + d && !any; ++jj)
                    for (int ii = i; ii < i + w && !any; ++ii) any = map.Open(ii, jj);
                if (!any) continue;
                const Vector3 c((i + w / 2.0f) * kT, 0, (j + d / 2.0f) * kT);
                const Vector3 half(w * kT / 2, 0, d * kT / 2);
                GameObject* f = Make("Floor Piece", floor, c, 0, true);
                // Up-facing: seen from above, right is +x and "up" on the picture is +z.
                Custom(f,
                       QuadMesh({-half.x, 0, -half.z}, {w * kT, 0, 0}, {0, 0, d * kT}, {float(w), float(d)}),
                       floorMat);
                GameObject* cp = Make("Ceiling Piece", ceiling, c + Vector3(0, kH, 0), 0, true);
                // Down-facing: seen from below, right is +x and "up" is -z.
                Custom(cp,
                       QuadMesh({-half.x, 0, half.z}, {w * kT, 0, 0}, {0, 0, -d * kT}, {float(w), float(d)}),
                       ceilMat);
            }
    }

    void HallLights() {
        GameObject* lights = Make("Hall Lights", root, {0, 0, 0});
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i)
                if ((map.Kind(i, j) == TileKind::Hall || map.Kind(i, j) == TileKind::Swing) &&
                    (((i + j) % 4) + 4) % 4 == 0)
                    PointLight(lights, TileMap::Center(i, j, kH - 1), 32, 1.1f);
    }

    void Rooms() {
        GameObject* rooms = Make("Rooms", root, {0, 0, 0});
        for (const MapRoom& r : table.rooms) {
            auto tiles = map.Region(r.tile, TileKind::Room);
            if (tiles.empty()) {
                ctx.read.Error("TileMap: room \"" + r.id + "\" names tile (" + std::to_string(r.tile.i) +
                               ", " + std::to_string(r.tile.j) +
                               "), which is no room floor; fix school.json");
                ok = false;
                continue;
            }
            const TileRect box = TileMap::Bounds(tiles);
            const Vector3 c((box.i0 + box.i1 + 1) * kT / 2, 0, (box.j0 + box.j1 + 1) * kT / 2);
            const Vector3 size(box.width() * kT, kH, box.depth() * kT);
            GameObject* go = Make(r.name, rooms, c, 0, false, r.id);
            Attach("room", go, r.id);
            PointLight(go, c + Vector3(0, kH - 1, 0), std::max(size.x, size.z) * 0.9f, 1.0f);
            if (r.kind == "faculty" || r.kind == "office") {
                const bool office = r.kind == "office";
                GameObject* t =
                    Make(office ? "Office Trigger" : r.name + " Trigger", go, c, 0, false, r.id + "_trigger");
                t->layer = Layers::IgnoreRaycast;
                Box(t, size - Vector3(0.5f, 0, 0.5f), {0, kH / 2, 0}, true);
                Attach(office ? "officeTrigger" : "facultyTrigger", t, r.id + "_trigger", r.id);
            }
            // The room's door: a door tile next to one of its tiles.
            for (TileCoord t : tiles) {
                const TileCoord next[4] = {{t.i + 1, t.j}, {t.i - 1, t.j}, {t.i, t.j + 1}, {t.i, t.j - 1}};
                for (TileCoord n : next)
                    if (map.Kind(n.i, n.j) == TileKind::Door && !doorRoom.count(n)) doorRoom[n] = &r;
            }
        }
    }
    std::map<TileCoord, const MapRoom*> doorRoom;

    void Doors() {
        GameObject* doors = Make("Doors", root, {0, 0, 0});
        GameObject* frames = Make("Door Frames", root, {0, 0, 0}, 0, true);
        auto frameMat = Mat("WallSchool", Color(0.93f, 0.86f, 0.68f, 1));
        auto doorMat = Mat("DoorClosed", Color(0.75f, 0.48f, 0.26f, 1));
        int unnamed = 0;
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) {
                if (map.Kind(i, j) != TileKind::Door) continue;
                const bool alongZ = PassageAlongZ(map, i, j);
                // Local +z points from the hall into the room.
                int dx = alongZ ? 0 : 1, dz = alongZ ? 1 : 0;
                if (map.Kind(i + dx, j + dz) != TileKind::Room) dx = -dx, dz = -dz;
                const float yaw = YawOf(dx, dz);
                const Vector3 c = TileMap::Center(i, j);
                const MapRoom* room = doorRoom.count({i, j}) ? doorRoom[{i, j}] : nullptr;
                const std::string rid = room ? room->id : "room_" + std::to_string(unnamed++);
                const bool office = room && room->kind == "office";
                const std::string name = office ? "Office Door" : "Door " + (room ? room->name : rid);
                const std::string id = "door_" + rid;
                // Frame: two jambs and a lintel leave a kDoorWidth x kDoorHeight opening.
                const float jamb = (kT - kDoorWidth) / 2;
                for (int side = -1; side <= 1; side += 2) {
                    GameObject* f = Make("Jamb", frames, c, yaw, true);
                    f->transform().SetPosition(
                        c + f->transform().TransformDirection({side * (kT - jamb) / 2, 0, 0}));
                    Box(f, {jamb, kH, kT}, {0, kH / 2, 0}, false);
                    Shape(f, "box", {jamb, kH, kT}, {0, kH / 2, 0}, frameMat);
                }
                GameObject* lintel = Make("Lintel", frames, c, yaw, true);
                Box(lintel, {kDoorWidth, kH - kDoorHeight, kT}, {0, (kH + kDoorHeight) / 2, 0}, false);
                Shape(lintel, "box", {kDoorWidth, kH - kDoorHeight, kT}, {0, (kH + kDoorHeight) / 2, 0},
                      frameMat);

                GameObject* door = Make(name, doors, c, yaw, false, id);
                door->tag = Tags::Door;
                door->layer = Layers::IgnoreRaycast;
                Box(door, {kDoorWidth, kDoorHeight, kT + 6}, {0, kDoorHeight / 2, 0}, true);
                const Vector3 panel(kDoorWidth, kDoorHeight, 0.4f), mid(0, kDoorHeight / 2, 0);
                GameObject* barrier = Make("Barrier", door, c, yaw, false, id + "_barrier");
                MeshBoxCollider(barrier, panel, mid, false);
                GameObject* invisible = Make("Invisible Barrier", door, c, yaw, false, id + "_invisible");
                MeshBoxCollider(invisible, {kDoorWidth, kDoorHeight, 1.0f}, mid, false);
                GameObject* click = Make("Trigger", door, c, yaw, false, id + "_trigger");
                MeshBoxCollider(click, {kDoorWidth, kDoorHeight, 1.2f}, mid, true);
                GameObject* outside = Make("Outside", door, c, yaw, false, id + "_outside");
                Shape(outside, "quad", {kDoorWidth, kDoorHeight, 1}, {0, kDoorHeight / 2, -0.25f}, doorMat);
                GameObject* inside = Make("Inside", door, c, yaw + 180, false, id + "_inside");
                Shape(inside, "quad", {kDoorWidth, kDoorHeight, 1}, {0, kDoorHeight / 2, -0.25f}, doorMat);
                ++b.stats_.doors;
                Attach(office ? "officeDoor" : "door", door, id, rid);
            }
    }

    void SwingingDoors() {
        GameObject* group = Make("Swinging Doors", root, {0, 0, 0});
        auto mat = Mat("SwingDoorLocked", Color(0.35f, 0.55f, 0.85f, 1));
        auto lampMat = Mat("LampLocked", Color(0.9f, 0.2f, 0.2f, 1));
        int n = 0;
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) {
                if (map.Kind(i, j) != TileKind::Swing) continue;
                const bool alongZ = PassageAlongZ(map, i, j);
                const float yaw = alongZ ? 0 : 90;
                const Vector3 c = TileMap::Center(i, j);
                const std::string id = "swing_" + std::to_string(n);
                GameObject* door = Make("Swinging Door " + std::to_string(n), group, c, yaw, false, id);
                door->tag = Tags::SwingingDoor;
                Box(door, {kT, kH, 3}, {0, kH / 2, 0}, true);
                GameObject* barrier = Make("Barrier", door, c, yaw, false, id + "_barrier");
                MeshBoxCollider(barrier, {kT, kH, 0.5f}, {0, kH / 2, 0}, false);
                GameObject* obstacle = Make("Obstacle", door, c, yaw, false, id + "_obstacle");
                ByName(obstacle, "NavMeshObstacle", {{"size", {kT, kH, 1}}, {"center", {0, kH / 2, 0}}});
                GameObject* outside = Make("Outside", door, c, yaw, false, id + "_outside");
                Shape(outside, "quad", {kT, kH, 1}, {0, kH / 2, -0.3f}, mat);
                GameObject* inside = Make("Inside", door, c, yaw + 180, false, id + "_inside");
                Shape(inside, "quad", {kT, kH, 1}, {0, kH / 2, -0.3f}, mat);
                // The lamp hangs on the side wall just before the door.
                GameObject* lamp =
                    Make("Swinging Door " + std::to_string(n) + " Lamp", group, c, yaw, false, id + "_lamp");
                lamp->transform().SetPosition(
                    c + lamp->transform().TransformDirection({kT / 2 - 0.2f, 8.5f, -1.5f}));
                Shape(lamp, "box", {0.3f, 1.2f, 1.2f}, {0, 0, 0}, lampMat);
                ++b.stats_.swingingDoors;
                Attach("swingingDoor", door, id);
                Attach("lamp", lamp, id + "_lamp", id);
                ++n;
            }
    }

    void Windows() {
        GameObject* group = Make("Windows", root, {0, 0, 0});
        auto mat = Mat("Window", Color(0.6f, 0.8f, 0.95f, 1));
        int n = 0;
        for (int j = map.minJ(); j <= map.maxJ(); ++j)
            for (int i = map.minI(); i <= map.maxI(); ++i) {
                if (map.Kind(i, j) != TileKind::Window) continue;
                const float yaw = PassageAlongZ(map, i, j) ? 0 : 90;
                const Vector3 c = TileMap::Center(i, j);
                const std::string id = "window_" + std::to_string(n);
                GameObject* w = Make("Window " + std::to_string(n), group, c, yaw, false, id);
                Shape(w, "quad", {kT, kH, 1}, {0, kH / 2, -0.2f}, mat);
                MeshBoxCollider(w, {kT, kH, 0.3f}, {0, kH / 2, -0.1f}, false);
                ByName(w, "NavMeshObstacle", {{"size", {kT, kH, 1}}, {"center", {0, kH / 2, 0}}});
                GameObject* in = Make("Window_In", w, c, yaw + 180, false, id + "_in");
                Shape(in, "quad", {kT, kH, 1}, {0, kH / 2, -0.2f}, mat);
                MeshBoxCollider(in, {kT, kH, 0.3f}, {0, kH / 2, -0.1f}, false);
                ++b.stats_.windows;
                Attach("window", w, id);
                ++n;
            }
    }

    void Exits() {
        GameObject* group = Make("Exits", root, {0, 0, 0});
        auto wallMat = Mat("ExitWall", Color(0.55f, 0.6f, 0.7f, 1));
        for (const MapExit& x : table.exits) {
            const TileCoord t = x.tile;
            if (map.Kind(t.i, t.j) != TileKind::Exit) {
                ctx.read.Error("TileMap: exit \"" + x.id + "\" names tile (" + std::to_string(t.i) + ", " +
                               std::to_string(t.j) + "), which is no exit doorway; fix school.json");
                ok = false;
                continue;
            }
            // Local +z points out of the school, from the hall side to the yard.
            int dx = 0, dz = 0;
            const int d4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (auto& d : d4)
                if (map.Kind(t.i + d[0], t.j + d[1]) == TileKind::Yard) dx = d[0], dz = d[1];
            if (dx == 0 && dz == 0) {
                ctx.read.Error("TileMap: exit \"" + x.id +
                               "\" has no yard tile behind it; draw one in the map");
                ok = false;
                continue;
            }
            const float yaw = YawOf(dx, dz);
            const Vector3 c = TileMap::Center(t.i, t.j);
            const Vector3 out(dx, 0, dz);
            // The entrance wall waits one storey up and drops into the doorway when lowered.
            GameObject* entrance = Make(x.name, group, c + out * 4.0f + Vector3(0, kH, 0), yaw, false, x.id);
            Box(entrance, {kT, kH, 1}, {0, kH / 2, 0}, false);
            Shape(entrance, "box", {kT, kH, 1}, {0, kH / 2, 0}, wallMat);
            GameObject* barrier =
                Make(x.name + " Barrier", group, c + out * 4.0f, yaw, false, x.id + "_barrier");
            Box(barrier, {kT, kH, 1}, {0, kH / 2, 0}, false, false);
            GameObject* near =
                Make(x.name + " Near Trigger", group, c - out * 2.0f, yaw, false, x.id + "_near");
            near->layer = Layers::IgnoreRaycast;
            near->transform().SetLocalScale({kT, kH, 5});
            Box(near, {1, 1, 1}, {0, 0.5f, 0}, true);
            const Vector3 yard = TileMap::Center(t.i + dx, t.j + dz);
            GameObject* trig = Make(x.name + " Exit Trigger", group, yard, yaw, false, x.id + "_trigger");
            trig->layer = Layers::IgnoreRaycast;
            Box(trig, {kT, kH, kT}, {0, kH / 2, 0}, true);
            ++b.stats_.exits;
            Attach("entrance", entrance, x.id);
            Attach("entranceBarrier", barrier, x.id + "_barrier", x.id);
            Attach("nearExit", near, x.id + "_near", x.id);
            Attach("exitTrigger", trig, x.id + "_trigger", x.id);
        }
    }

    void Zones() {
        GameObject* group = Make("Crafters Zones", root, {0, 0, 0});
        for (const MapZone& z : table.zones) {
            const TileRect& r = z.tiles;
            const Vector3 c((r.i0 + r.i1 + 1) * kT / 2, 0, (r.j0 + r.j1 + 1) * kT / 2);
            GameObject* zone = Make("Crafters Zone " + z.id, group, c, 0, false, z.id);
            zone->layer = Layers::IgnoreRaycast;
            Box(zone, {r.width() * kT, kH, r.depth() * kT}, {0, kH / 2, 0}, true);
            Make("Go", zone, TileMap::Center(z.go.i, z.go.j), 0, false, z.id + "_go");
            Make("Flee", zone, TileMap::Center(z.flee.i, z.flee.j), 0, false, z.id + "_flee");
            Attach("craftersZone", zone, z.id);
        }
    }

    void Markers() {
        GameObject* group = Make("Markers", root, {0, 0, 0});
        GameObject* pickups = Make("Pickups", root, {0, 0, 0});
        GameObject* machines = Make("Machines", root, {0, 0, 0}, 0, true);
        for (const MapMarker& m : table.markers) {
            const TileCoord t = TileMap::TileAt(m.pos.x, m.pos.z);
            if (!map.Open(t.i, t.j)) {
                ctx.read.Error("TileMap: marker \"" + m.id + "\" stands in a wall at tile (" +
                               std::to_string(t.i) + ", " + std::to_string(t.j) +
                               "); move it in school.json");
                ok = false;
                continue;
            }
            ++b.stats_.markers;
            if (m.kind == "pickup") {
                GameObject* p = Make(m.name.empty() ? m.id : m.name, pickups, m.pos, m.yaw, false, m.id);
                Box(p, {2.5f, 2.5f, 2.5f}, {0, 1, 0}, true);
                GameObject* face =
                    Make("Sprite", p, m.pos + Vector3(0, 1, 0), m.yaw, false, m.id + "_sprite");
                Shape(face, "quad", {2.5f, 2.5f, 1}, {0, 0, 0},
                      Mat(m.sprite, Color(1, 0.85f, 0.2f, 1), true));
                Attach("pickup", p, m.id);
                // The quarter waits hidden until the game hands it out.
                if (m.name == "Pickup_Quarter") p->SetActive(false);
            } else if (m.kind == "machine") {
                int ax = 0, az = 0;
                if (m.against == "north") az = 1;
                if (m.against == "south") az = -1;
                if (m.against == "east") ax = 1;
                if (m.against == "west") ax = -1;
                constexpr float kDepth = 3;
                const Vector3 pos = m.pos + Vector3(ax, 0, az) * (kT / 2 - kDepth / 2);
                // Its face looks away from the wall: local +z points into the wall.
                const float yaw = (ax || az) ? YawOf(ax, az) : m.yaw;
                GameObject* mc =
                    Make(m.name.empty() ? m.id : m.name, machines, {pos.x, 0, pos.z}, yaw, true, m.id);
                Box(mc, {4, 8, kDepth}, {0, 4, 0}, false);
                Shape(mc, "box", {4, 8, kDepth}, {0, 4, 0}, Mat("WallSchool", Color(0.5f, 0.5f, 0.55f, 1)));
                GameObject* face = Make("Face", mc, {pos.x, 0, pos.z}, yaw, true, m.id + "_face");
                Shape(face, "quad", {4, 8, 1}, {0, 4, -kDepth / 2 - 0.05f},
                      Mat(m.sprite, Color(0.8f, 0.2f, 0.2f, 1), true));
                Attach("machine", mc, m.id);
            } else {
                std::string name = m.id;
                if (m.kind == "wander" || m.kind == "notebook") {
                    const std::string num = m.id.substr(m.id.find('_') + 1);
                    name = (m.kind == "wander" ? "Wander " : "Notebook Spot ") + num;
                }
                GameObject* go = Make(name, group, m.pos, m.yaw, false, m.id);
                Attach(m.kind, go, m.id);
            }
        }
    }
};

LevelBuilder::LevelBuilder(GeneratorContext& ctx, const TileMap& map, const MapTable& table,
                           const json& params)
    : ctx_(ctx), map_(map), table_(table), params_(params) {}

bool LevelBuilder::Build() {
    Impl im(*this, ctx_, map_, table_);
    stats_ = {};
    const std::string rootName = params_.value("root", std::string("School"));
    im.root = im.Make(rootName, nullptr, {0, 0, 0}, 0, true, "school");
    im.Walls();
    im.FloorAndCeiling();
    im.HallLights();
    im.Rooms();
    im.Doors();
    im.SwingingDoors();
    im.Windows();
    im.Exits();
    im.Zones();
    im.Markers();
    if (!im.missingTextures.empty()) {
        std::string list;
        for (const auto& t : im.missingTextures) list += (list.empty() ? "" : ", ") + t;
        Log::Warning("TileMap: textures not in the asset manifest (" + list +
                     "); plain colours are used. Build the assets to see the school as drawn.");
    }
    return im.ok;
}

bool LevelBuilder::Load(const std::string& name, TileMap& map, MapTable& table, std::string& error,
                        std::vector<std::string>& warnings) {
    if (!SceneFile::IsSafeName(name)) {
        error = "map name \"" + name + "\" must be a plain file name";
        return false;
    }
    const std::string dir = Paths::content + "/maps/";
    auto doc = SceneFile::ReadJson(dir + name + ".json");
    if (!doc) {
        error = "the side table " + dir + name + ".json is missing or damaged";
        return false;
    }
    table.Read(*doc, warnings);
    const std::string grid = table.gridFile.empty() ? name + ".txt" : table.gridFile;
    if (!SceneFile::IsSafeName(grid)) {
        error = "the grid file \"" + grid + "\" named in " + name + ".json must be a plain file name";
        return false;
    }
    bool readOk = false;
    const std::string text = ReadText(dir + grid, readOk);
    if (!readOk) {
        error = "cannot open the grid " + dir + grid + ": check that the file exists";
        return false;
    }
    std::string parseError;
    if (!map.Parse(text, parseError)) {
        error = dir + grid + ": " + parseError;
        return false;
    }
    return true;
}

void RegisterTileMapGenerator() {
    SceneFile::RegisterGenerator("TileMap", [](const json& params, GeneratorContext& ctx) {
        const std::string name = params.value("map", std::string("school"));
        TileMap map;
        MapTable table;
        std::string error;
        std::vector<std::string> problems;
        if (!LevelBuilder::Load(name, map, table, error, problems)) {
            ctx.read.Error("TileMap: " + error + "; the scene is built without its school");
            return false;
        }
        for (const auto& p : problems) ctx.read.Error("TileMap: " + name + ".json: " + p + " (skipped)");
        LevelBuilder b(ctx, map, table, params);
        const bool ok = b.Build() && problems.empty();
        const LevelStats& s = b.stats();
        Log::Info("TileMap \"" + name + "\": " + std::to_string(s.wallTiles) + " wall tiles in " +
                  std::to_string(s.wallBoxes) + " boxes, " + std::to_string(s.doors) + " doors, " +
                  std::to_string(s.swingingDoors) + " swinging doors, " + std::to_string(s.windows) +
                  " windows, " + std::to_string(s.exits) + " exits, " + std::to_string(s.markers) +
                  " markers, " + std::to_string(s.objects) + " objects");
        return ok;
    });
}
