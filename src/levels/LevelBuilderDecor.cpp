// The pictures on the walls (laid out by PlanWallDecor): each one a static quad a hair in front of its
// wall (the clock a round fan), all cut from one picture sheet "WallDecor", so the whole school's
// decoration is one material in the static batch and is lit by the lightmap like the wall behind.
// The sheet's layout (pixels of a 1024 x 1024 image) matches content/art/decor.json.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "src/levels/LevelBuilderDecorPlan.h"

#include <cmath>

using namespace engine;
using namespace level_detail;

namespace {

constexpr float kSheet = 1024;
// Off the wall by this much: clear of depth fighting at the far end of a hall, too thin to see.
constexpr float kLift = 0.04f;
constexpr int kClockSegments = 20;

struct Cell {
    float x, y, w, h;
};

// Where each picture is on the sheet.
Cell CellOf(DecorKind kind, int picture) {
    switch (kind) {
    case DecorKind::Chalkboard:
        return {0, 0, 640, 240};
    case DecorKind::Clock:
        return {640, 0, 256, 256};
    case DecorKind::NoticeBoard:
        return {384.0f * picture, 256, 384, 256};
    case DecorKind::Poster:
        return {192.0f * (picture % 5), 512.0f + 256 * (picture / 5), 192, 256};
    }
    return {0, 0, 1, 1};
}

const char* NameOf(DecorKind kind) {
    switch (kind) {
    case DecorKind::Chalkboard:
        return "Chalkboard";
    case DecorKind::Clock:
        return "Clock";
    case DecorKind::NoticeBoard:
        return "Notice Board";
    case DecorKind::Poster:
        return "Poster";
    }
    return "Picture";
}

// The picture's mesh around its own centre `mid`: `right` runs along the wall as a viewer facing it
// sees it, up is +y, the face looks along the wall's normal.
std::shared_ptr<Mesh> PictureMesh(const DecorItem& d, Vector3 right, Vector3 normal) {
    const Cell c = CellOf(d.kind, d.picture);
    // Half a texel in from the cell's edge, so filtering never reads the neighbour.
    const float u0 = (c.x + 1) / kSheet, u1 = (c.x + c.w - 1) / kSheet;
    const float v0 = (c.y + 1) / kSheet, v1 = (c.y + c.h - 1) / kSheet;
    const float hw = (d.hi - d.lo) / 2, hh = (d.y1 - d.y0) / 2;
    const Vector3 up(0, 1, 0);
    std::vector<Vertex3D> v;
    std::vector<uint32_t> idx;
    auto vertex = [&](float x, float y, float u, float vv) {
        Vertex3D p;
        p.position = right * x + up * y;
        p.normal = normal;
        p.uv = {u, vv};
        v.push_back(p);
    };
    if (d.kind == DecorKind::Clock) {
        // A round fan, so the clock needs no cut-out corners.
        for (int k = 0; k < kClockSegments; ++k) {
            const float a0 = 2 * 3.14159265f * k / kClockSegments,
                        a1 = 2 * 3.14159265f * (k + 1) / kClockSegments;
            const float cu = (u0 + u1) / 2, cv = (v0 + v1) / 2, ru = (u1 - u0) / 2, rv = (v1 - v0) / 2;
            const auto base = static_cast<uint32_t>(v.size());
            vertex(0, 0, cu, cv);
            vertex(std::cos(a0) * hw, std::sin(a0) * hh, cu + std::cos(a0) * ru, cv - std::sin(a0) * rv);
            vertex(std::cos(a1) * hw, std::sin(a1) * hh, cu + std::cos(a1) * ru, cv - std::sin(a1) * rv);
            idx.insert(idx.end(), {base, base + 1, base + 2});
        }
    } else {
        vertex(-hw, -hh, u0, v1);
        vertex(hw, -hh, u1, v1);
        vertex(hw, hh, u1, v0);
        vertex(-hw, hh, u0, v0);
        idx = {0, 1, 2, 0, 2, 3};
    }
    return Mesh::FromTriangles(std::move(v), std::move(idx));
}

} // namespace

void LevelBuilder::Impl::WallDecor() {
    const DecorPlan plan = PlanWallDecor(map, table);
    for (const std::string& w : plan.warnings)
        Log::Warning("TileMap: " + w + "; move its door or set \"front\"");
    if (plan.items.empty()) return;
    GameObject* group = Make("Wall Decor", root, {0, 0, 0}, 0, true);
    auto mat = Mat("WallDecor", Color(0.55f, 0.6f, 0.5f, 1));
    for (const DecorItem& d : plan.items) {
        const Vector3 normal(d.nx, 0, d.nz);
        // Seen from the open side, "right" is (-nz, nx) in (x, z), as for the wall strips.
        const Vector3 right(-d.nz, 0, d.nx);
        const float along = (d.lo + d.hi) / 2, y = (d.y0 + d.y1) / 2;
        const Vector3 mid = d.nz != 0 ? Vector3(along, y, d.plane) : Vector3(d.plane, y, along);
        GameObject* go = Make(NameOf(d.kind), group, mid + normal * kLift, 0, true);
        Custom(go, PictureMesh(d, right, normal), mat);
    }
}
