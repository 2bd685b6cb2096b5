// Exits and markers from the side table. An exit is an entrance wall waiting one storey up (the
// doorway open; the hunt drops it in, the finale lifts it out again), a barrier that starts switched
// off, a trigger near the doorway and one on the yard tile behind it, all turned so local +z points
// out of the school. Markers are pickups (with their sprite and a soft shadow on the floor), machines
// set against a wall, and named points (wander spots, notebook spots, ...); one standing in a wall is
// an error.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/render/Material.h"
#include "src/common/Tags.h"

using namespace engine;
using namespace level_detail;

namespace {
constexpr float kShadowSize = 3.2f;    // units across, a little wider than the picture
constexpr float kShadowHeight = 0.04f; // above the floor, clear of its depth
} // namespace

void LevelBuilder::Impl::Exits() {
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
            ctx.read.Error("TileMap: exit \"" + x.id + "\" has no yard tile behind it; draw one in the map");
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
        GameObject* barrier = Make(x.name + " Barrier", group, c + out * 4.0f, yaw, false, x.id + "_barrier");
        Box(barrier, {kT, kH, 1}, {0, kH / 2, 0}, false, false);
        GameObject* near = Make(x.name + " Near Trigger", group, c - out * 2.0f, yaw, false, x.id + "_near");
        near->layer = Layers::IgnoreRaycast;
        near->transform().SetLocalScale({kT, kH, 5});
        Box(near, {1, 1, 1}, {0, 0.5f, 0}, true);
        const Vector3 yard = TileMap::Center(t.i + dx, t.j + dz);
        GameObject* trig = Make(x.name + " Exit Trigger", group, yard, yaw, false, x.id + "_trigger");
        trig->layer = Layers::IgnoreRaycast;
        Box(trig, {kT, kH, kT}, {0, kH / 2, 0}, true);
        ++b.stats_.exits;
        Attach("entrance", entrance, x.id);
        // The exit's number comes from the map's table, onto whichever attached behaviour takes one.
        for (auto& c : entrance->components())
            if (c->typeInfo() && c->typeInfo()->FindField("EntranceID"))
                ReadFields(*c, {{"EntranceID", x.entranceID}}, ctx.read);
        Attach("entranceBarrier", barrier, x.id + "_barrier", x.id);
        Attach("nearExit", near, x.id + "_near", x.id);
        Attach("exitTrigger", trig, x.id + "_trigger", x.id);
    }
}

void LevelBuilder::Impl::Markers() {
    GameObject* group = Make("Markers", root, {0, 0, 0});
    GameObject* pickups = Make("Pickups", root, {0, 0, 0});
    GameObject* machines = Make("Machines", root, {0, 0, 0}, 0, true);
    // Blended over the floor, not cut out: a shadow with a hard edge reads as a hole.
    auto shadowMat = Mat("PickupShadow", Color(0, 0, 0, 0.35f));
    shadowMat->transparent = true;
    shadowMat->unlit = true;
    shadowMat->doubleSided = true;
    for (const MapMarker& m : table.markers) {
        const TileCoord t = TileMap::TileAt(m.pos.x, m.pos.z);
        if (!map.Open(t.i, t.j)) {
            ctx.read.Error("TileMap: marker \"" + m.id + "\" stands in a wall at tile (" +
                           std::to_string(t.i) + ", " + std::to_string(t.j) + "); move it in school.json");
            ok = false;
            continue;
        }
        ++b.stats_.markers;
        if (m.kind == "pickup") {
            GameObject* p = Make(m.name.empty() ? m.id : m.name, pickups, m.pos, m.yaw, false, m.id);
            Box(p, {2.5f, 2.5f, 2.5f}, {0, 1, 0}, true);
            GameObject* face = Make("Sprite", p, m.pos + Vector3(0, 1, 0), m.yaw, false, m.id + "_sprite");
            Shape(face, "quad", {2.5f, 2.5f, 1}, {0, 0, 0}, Mat(m.sprite, Color(1, 0.85f, 0.2f, 1), true));
            // A soft shadow on the floor below, so the picture stands out from a pale floor and wall.
            GameObject* shadow =
                Make(ObjectNames::PickupShadow, p, {m.pos.x, kShadowHeight, m.pos.z}, m.yaw, false);
            shadow->transform().SetRotation(Euler(90, m.yaw, 0));
            Shape(shadow, "quad", {kShadowSize, kShadowSize, 1}, {0, 0, 0}, shadowMat);
            Attach("pickup", p, m.id);
            Attach("pickupSprite", face, m.id + "_sprite", m.id);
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
