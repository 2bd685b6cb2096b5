// Windows, on their window tiles: a pane of glass and a thin solid collider on each side, and a
// carved navigation obstacle so agents plan around them. The panes are see-through (a frame and a
// kick panel with faint glass between), so what a window shows is the room or hall really behind
// it, at its real depth and from every angle, not a picture.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/render/Material.h"

using namespace engine;
using namespace level_detail;

void LevelBuilder::Impl::Windows() {
    GameObject* group = Make("Windows", root, {0, 0, 0});
    // Its own copy: the glass is blended, drawn after the solid geometry.
    auto mat = Mat("Window", Color(0.6f, 0.8f, 0.95f, 0.3f))->Clone();
    mat->transparent = true;
    mat->name = "lvl_WindowGlass";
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
