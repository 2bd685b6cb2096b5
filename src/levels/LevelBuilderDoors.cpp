// Doors and swinging doors, on their door tiles. A door is a frame (two jambs and a lintel around
// the opening, drawn as one mesh mapped like the walls), a trigger over the doorway, a solid and an invisible
// barrier, a click trigger and a picture on each side; its local +z points from the hall into its room. A
// swinging door is a trigger, a barrier, a carved navigation obstacle, two pictures and a lamp on the wall
// before it.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/render/Mesh.h"
#include "src/common/Tags.h"

using namespace engine;
using namespace level_detail;

namespace {
constexpr float kDoorWidth = 6, kDoorHeight = 8;

// The frame's visible faces around door tile centre `c` (`in` points from the hall into the room),
// mapped like the walls beside it so the rail band and skirting run on round the jambs.
std::shared_ptr<Mesh> FrameMesh(Vector3 c, Vector3 in, float jamb) {
    std::vector<Vertex3D> v;
    std::vector<uint32_t> idx;
    const Vector3 lateral(-in.z, 0, in.x);
    // A face through floor point `p` looking along `n`, `hw` to either side.
    auto face = [&](Vector3 p, Vector3 n, float hw, float y0, float y1) {
        const Vector3 right(-n.z, 0, n.x);
        AddWallFace(v, idx, c, p - right * hw, p + right * hw, y0, y1);
    };
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 n = in * side, wall = c + n * (kT / 2);
        for (float s : {-1.0f, 1.0f}) face(wall + lateral * (s * (kT - jamb) / 2), n, jamb / 2, 0, kH);
        face(wall, n, kDoorWidth / 2, kDoorHeight, kH);
        // The jamb's side in the opening, under the lintel.
        face(c + lateral * (side * kDoorWidth / 2), -lateral * side, kT / 2, 0, kDoorHeight);
    }
    // The lintel's underside, a plain stretch of the wall picture.
    const auto base = static_cast<uint32_t>(v.size());
    const Vector3 hl = lateral * (kDoorWidth / 2), hd = in * (kT / 2), lift(0, kDoorHeight, 0);
    const Vector3 corners[4] = {-hl - hd, hl - hd, hl + hd, -hl + hd};
    const Vector2 uvs[4] = {{0, 0.3f}, {kDoorWidth / kT, 0.3f}, {kDoorWidth / kT, 0.2f}, {0, 0.2f}};
    for (int k = 0; k < 4; ++k) {
        Vertex3D x;
        x.position = corners[k] + lift;
        x.normal = {0, -1, 0};
        x.uv = uvs[k];
        v.push_back(x);
    }
    // Wound like the walls (edge cross product away from the face, here up) whichever way `in` points.
    const bool asListed =
        glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), Vector3(0, 1, 0)) > 0;
    if (asListed)
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    return Mesh::FromTriangles(std::move(v), std::move(idx));
}
} // namespace

void LevelBuilder::Impl::Doors() {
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
                f->transform().SetPosition(c +
                                           f->transform().TransformDirection({side * (kT - jamb) / 2, 0, 0}));
                Box(f, {jamb, kH, kT}, {0, kH / 2, 0}, false);
            }
            GameObject* lintel = Make("Lintel", frames, c, yaw, true);
            Box(lintel, {kDoorWidth, kH - kDoorHeight, kT}, {0, (kH + kDoorHeight) / 2, 0}, false);
            GameObject* frame = Make("Frame", frames, c, 0, true);
            Custom(frame, FrameMesh(c, Vector3(dx, 0, dz), jamb), frameMat);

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

void LevelBuilder::Impl::SwingingDoors() {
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
            lamp->transform().SetPosition(c +
                                          lamp->transform().TransformDirection({kT / 2 - 0.2f, 8.5f, -1.5f}));
            Shape(lamp, "box", {0.3f, 1.2f, 1.2f}, {0, 0, 0}, lampMat);
            ++b.stats_.swingingDoors;
            Attach("swingingDoor", door, id);
            Attach("lamp", lamp, id + "_lamp", id);
            ++n;
        }
}
