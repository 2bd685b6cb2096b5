// Rooms and zones. A room is the region of room floor around the tile its table entry names; it
// gets a lamp, faculty rooms and the office a trigger volume, and it claims the door tiles next to
// it (Doors names each door after its room). A crafters zone is a trigger volume over its tiles with
// its "go" and "flee" points as children.
#include "src/levels/LevelBuilderImpl.h"

#include "src/common/Tags.h"

using namespace engine;
using namespace level_detail;

void LevelBuilder::Impl::Rooms() {
    GameObject* rooms = Make("Rooms", root, {0, 0, 0});
    for (const MapRoom& r : table.rooms) {
        auto tiles = map.Region(r.tile, TileKind::Room);
        if (tiles.empty()) {
            ctx.read.Error("TileMap: room \"" + r.id + "\" names tile (" + std::to_string(r.tile.i) + ", " +
                           std::to_string(r.tile.j) + "), which is no room floor; fix school.json");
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

void LevelBuilder::Impl::Zones() {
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
