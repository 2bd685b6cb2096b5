// Doors and swinging doors, on their door tiles. A door is a frame (two jambs and a lintel around
// the opening), a trigger over the doorway, a solid and an invisible barrier, a click trigger and
// a picture on each side; its local +z points from the hall into its room. A swinging door is a
// trigger, a barrier, a carved navigation obstacle, two pictures and a lamp on the wall before it.
#include "src/levels/LevelBuilderImpl.h"

#include "src/common/Tags.h"

using namespace engine;
using namespace level_detail;

namespace {
constexpr float kDoorWidth = 6, kDoorHeight = 8;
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
