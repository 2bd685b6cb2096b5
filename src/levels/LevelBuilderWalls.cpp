// Walls, floor, ceiling and hall lights. Wall tiles become few merged boxes for collision, and
// their visible sides become strips of one wall surface, mapped from world position so every piece
// lines up (the pictures on them are LevelBuilderDecor's). The floor is one box collider; floor and ceiling
// are drawn as quads in chunks of 4 x 4 tiles, so each piece is lit by the lamps near it. Hall tiles get a
// lamp one in four, on diagonals.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/render/Mesh.h"
#include "src/levels/WallMerge.h"

using namespace engine;
using namespace level_detail;

namespace {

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

} // namespace

namespace level_detail {

void AddWallFace(std::vector<Vertex3D>& v, std::vector<uint32_t>& idx, Vector3 origin, Vector3 a, Vector3 b,
                 float y0, float y1) {
    const Vector3 right = glm::normalize(b - a), up(0, 1, 0);
    const Vector3 n = glm::normalize(glm::cross(up, right)); // left-handed: faces the viewer
    const float u0 = glm::dot(a, right) / kT, u1 = glm::dot(b, right) / kT;
    const auto base = static_cast<uint32_t>(v.size());
    const Vector3 corners[4] = {a + up * y0, b + up * y0, b + up * y1, a + up * y1};
    const Vector2 uvs[4] = {
        {u0, (kH - y0) / kH}, {u1, (kH - y0) / kH}, {u1, (kH - y1) / kH}, {u0, (kH - y1) / kH}};
    for (int k = 0; k < 4; ++k) {
        Vertex3D x;
        x.position = corners[k] - origin;
        x.normal = n;
        x.uv = uvs[k];
        v.push_back(x);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace level_detail

void LevelBuilder::Impl::Walls() {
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
        std::vector<Vertex3D> v;
        std::vector<uint32_t> idx;
        AddWallFace(v, idx, mid, corner, corner + right * len, 0, kH);
        Custom(go, Mesh::FromTriangles(std::move(v), std::move(idx)), WallMaterial(s));
        ++b.stats_.wallStrips;
    }
}

std::shared_ptr<Material> LevelBuilder::Impl::WallMaterial(const WallStrip&) {
    // One material for every wall: pictures that must not repeat are separate quads on top.
    return Mat("WallSchool", Color(0.93f, 0.86f, 0.68f, 1));
}

void LevelBuilder::Impl::FloorAndCeiling() {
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
            Custom(f, QuadMesh({-half.x, 0, -half.z}, {w * kT, 0, 0}, {0, 0, d * kT}, {float(w), float(d)}),
                   floorMat);
            GameObject* cp = Make("Ceiling Piece", ceiling, c + Vector3(0, kH, 0), 0, true);
            // Down-facing: seen from below, right is +x and "up" is -z.
            Custom(cp, QuadMesh({-half.x, 0, half.z}, {w * kT, 0, 0}, {0, 0, -d * kT}, {float(w), float(d)}),
                   ceilMat);
        }
}

void LevelBuilder::Impl::HallLights() {
    GameObject* lights = Make("Hall Lights", root, {0, 0, 0});
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i)
            if ((map.Kind(i, j) == TileKind::Hall || map.Kind(i, j) == TileKind::Swing) &&
                (((i + j) % 4) + 4) % 4 == 0)
                PointLight(lights, TileMap::Center(i, j, kH - 1), 32, 1.1f);
}
