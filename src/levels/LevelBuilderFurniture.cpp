// The furniture stage: every room gets its layout's pieces and the side table's "furniture" entries
// put lockers, fountains and benches in the halls. Each piece is checked before it is placed: it
// stays on its own floor (the room's tiles, or plain hall), stands with its back to plain wall when
// it needs one, keeps clear of doorways, windows, exits, swinging doors, markers and machines, and
// of the pieces already placed. A layout's piece that clashes slides a little and is left out when
// nothing near is free; a hand-placed entry that clashes is an error and is skipped. A room's pieces
// are one static mesh on one shared atlas material (so they join the static batch in few groups),
// and each piece gets one static collider of a box's four sides, which the nav mesh bakes around.
#include "src/levels/LevelBuilderImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "src/levels/LevelBuilderFurniture.h"
#include "src/levels/RoomFront.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace level_detail;
using namespace furniture;

namespace {

struct Rect {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool Overlaps(const Rect& o, float gap = 0) const {
        return x0 < o.x1 + gap && o.x0 < x1 + gap && z0 < o.z1 + gap && o.z0 < z1 + gap;
    }
};

struct KeepOut {
    Rect rect;
    std::string what;
};

/// A proposal where it would stand: its footprint on the floor.
Rect Footprint(const Shape& s, Vector2 pos, int fx) {
    const Vector3 h = s.Extent();
    const float hx = fx != 0 ? h.z : h.x, hz = fx != 0 ? h.x : h.z;
    return {pos.x - hx, pos.y - hz, pos.x + hx, pos.y + hz};
}

/// Side-table wall names to a world step.
bool StepOf(const std::string& side, int& dx, int& dz) {
    Side s;
    if (!SideFromName(side, s)) return false;
    const TileCoord d = SideStep(s);
    dx = d.i, dz = d.j;
    return true;
}

/// Appends the five visible faces of a world box; `front` shows on the face looking along (fx, fz).
void AddBox(std::vector<Vertex3D>& v, std::vector<uint32_t>& idx, Vector3 mn, Vector3 mx, const Part& p,
            int fx, int fz, Vector3 origin) {
    struct Face {
        Vector3 n, up;
    };
    static const Face kFaces[5] = {{{0, 1, 0}, {0, 0, 1}},
                                   {{1, 0, 0}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 1, 0}},
                                   {{0, 0, 1}, {0, 1, 0}},
                                   {{0, 0, -1}, {0, 1, 0}}};
    const Vector3 c = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
    for (const Face& f : kFaces) {
        const bool top = f.n.y > 0;
        const bool front = !top && int(f.n.x) == fx && int(f.n.z) == fz;
        const Look look = top ? p.top : front ? p.front : p.side;
        const int cell = static_cast<int>(look);
        // A cell's picture fills the face, inset so its neighbours in the atlas never bleed in.
        constexpr float kCell = 1.0f / kAtlasColumns, kInset = 3.0f / 512;
        const float u0 = (cell % kAtlasColumns) * kCell + kInset, u1 = u0 + kCell - 2 * kInset;
        const float v0 = (cell / kAtlasColumns) * kCell + kInset, v1 = v0 + kCell - 2 * kInset;
        const Vector3 right = glm::cross(f.n, f.up); // seen from outside, left-handed like the walls
        const Vector3 r = right * glm::dot(glm::abs(right), half), u = f.up * glm::dot(glm::abs(f.up), half);
        const Vector3 fc = c + f.n * glm::dot(glm::abs(f.n), half) - origin;
        const uint32_t base = static_cast<uint32_t>(v.size());
        const Vector3 corners[4] = {fc - r - u, fc + r - u, fc + r + u, fc - r + u};
        const Vector2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        for (int k = 0; k < 4; ++k) {
            Vertex3D x;
            x.position = corners[k];
            x.normal = f.n;
            x.uv = uvs[k];
            v.push_back(x);
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
    }
}

/// One placement pass over the school: what is kept clear, and what already stands. `Builder` is the
/// level builder's private build state.
template <class Builder> class Furnisher {
public:
    explicit Furnisher(Builder& im) : im_(im), map_(im.map) {}

    void Run(GameObject* root, LevelStats& stats) {
        CollectKeepOuts();
        GameObject* group = im_.Make("Furniture", root, {0, 0, 0}, 0, true);
        material_ = im_.Mat("Furniture", Color(0.72f, 0.55f, 0.38f, 1));
        for (const MapRoom& r : im_.table.rooms) Room(r, group, stats);
        Halls(group, stats);
    }

private:
    struct Placed {
        Proposal p;
        Rect rect;
    };

    void Room(const MapRoom& r, GameObject* group, LevelStats& stats) {
        const std::string layout = r.furniture.empty() ? LayoutForKind(r.kind) : r.furniture;
        if (!KnownLayout(layout)) {
            im_.ctx.read.Error("TileMap: room \"" + r.id + "\" names furniture layout \"" + layout +
                               "\", which is none of classroom-rows, cafeteria, faculty, office, closet or "
                               "none; the room stays empty");
            im_.ok = false;
            return;
        }
        const auto tiles = map_.Region(r.tile, TileKind::Room);
        if (tiles.empty() || layout == "none") return; // the rooms stage already said why
        const TileRect box = TileMap::Bounds(tiles);
        const Side front = RoomFront(map_, r);
        Side named;
        if (!r.front.empty() && !SideFromName(r.front, named))
            im_.ctx.read.Error("TileMap: room \"" + r.id + "\" has \"front\": \"" + r.front +
                               "\"; use north, south, east or west (the wall opposite its door is used)");
        const TileCoord f = SideStep(front);
        RoomFrame frame;
        frame.center = {(box.i0 + box.i1 + 1) * kT / 2, (box.j0 + box.j1 + 1) * kT / 2};
        frame.fx = f.i, frame.fz = f.j;
        frame.across = (f.i != 0 ? box.depth() : box.width()) * kT;
        frame.deep = (f.i != 0 ? box.width() : box.depth()) * kT;
        std::set<TileCoord> own(tiles.begin(), tiles.end());
        std::vector<Placed> kept;
        for (Proposal& p : Layout(layout, frame)) {
            Rect at;
            if (Fit(p, &own, TileKind::Room, at))
                kept.push_back({p, at});
            else
                ++stats.furnitureLeftOut;
        }
        Emit(kept, group, r.name + " Furniture", {frame.center.x, 0, frame.center.y}, stats);
    }

    void Halls(GameObject* group, LevelStats& stats) {
        GameObject* halls = im_.Make("Halls", group, {0, 0, 0}, 0, true);
        size_t n = 0;
        for (const MapPiece& e : im_.table.furniture) {
            const std::string where = "furniture[" + std::to_string(n++) + "] (\"" + e.piece +
                                      "\" at tile (" + std::to_string(e.tile.i) + ", " +
                                      std::to_string(e.tile.j) + "))";
            Shape s;
            if (!ShapeByName(e.piece, e.count, e.variant, s)) {
                Refuse(where, "is no piece this builder makes (lockers, fountain, bench, shelf, cabinet)");
                continue;
            }
            int ax = 0, az = 0;
            StepOf(e.against, ax, az); // the reader only keeps entries naming a side
            const TileKind kind = map_.Kind(e.tile.i, e.tile.j);
            std::set<TileCoord> own;
            if (kind == TileKind::Room) {
                const auto region = map_.Region(e.tile, TileKind::Room);
                own.insert(region.begin(), region.end());
            } else if (kind != TileKind::Hall) {
                Refuse(where, "stands on no hall or room floor");
                continue;
            }
            const float depth = s.Extent().z;
            const Vector3 c = TileMap::Center(e.tile.i, e.tile.j);
            // Placed by hand, it stands exactly where the entry says or not at all.
            Proposal p{s,
                       {c.x + ax * (kT / 2 - depth - 0.02f), c.z + az * (kT / 2 - depth - 0.02f)},
                       -ax,
                       -az,
                       false};
            Rect at;
            if (!Fit(p, kind == TileKind::Room ? &own : nullptr, kind, at)) {
                Refuse(where, "clashes with " + lastClash_);
                continue;
            }
            std::vector<Placed> one{{p, at}};
            Emit(one, halls, s.name, {(at.x0 + at.x1) / 2, 0, (at.z0 + at.z1) / 2}, stats);
        }
    }

    void Refuse(const std::string& where, const std::string& why) {
        im_.ctx.read.Error("TileMap: " + where + " " + why + "; it is left out. Move it in school.json");
        im_.ok = false;
    }

    /// Finds a free place for `p` at or near where it was proposed; false when there is none.
    bool Fit(Proposal& p, const std::set<TileCoord>* room, TileKind floor, Rect& at) {
        std::vector<Vector2> tries{{0, 0}};
        if (p.movable) {
            const Vector2 right(p.fz, -p.fx), fwd(p.fx, p.fz);
            const int reach = p.shape.againstWall ? 0 : 6;
            for (int a = -8; a <= 8; ++a)
                for (int b = -reach; b <= reach; ++b)
                    if (a || b) tries.push_back(right * (a * 0.75f) + fwd * (b * 1.5f));
            std::stable_sort(tries.begin(), tries.end(),
                             [](Vector2 x, Vector2 y) { return glm::length(x) < glm::length(y); });
        }
        std::string first;
        for (Vector2 d : tries) {
            const Vector2 pos = p.pos + d;
            const Rect r = Footprint(p.shape, pos, p.fx);
            std::string why;
            if (Free(r, p, pos, room, floor, why)) {
                p.pos = pos;
                at = r;
                placed_.push_back({r, p.shape.againstWall});
                return true;
            }
            if (first.empty()) first = why;
        }
        lastClash_ = first;
        return false;
    }

    bool Free(const Rect& r, const Proposal& p, Vector2 pos, const std::set<TileCoord>* room, TileKind floor,
              std::string& why) const {
        constexpr float e = 0.01f;
        const TileCoord a = TileMap::TileAt(r.x0 + e, r.z0 + e), b = TileMap::TileAt(r.x1 - e, r.z1 - e);
        for (int j = a.j; j <= b.j; ++j)
            for (int i = a.i; i <= b.i; ++i) {
                const bool mine = room ? room->count({i, j}) > 0 : map_.Kind(i, j) == floor;
                if (!mine) {
                    why =
                        "its floor (it reaches tile (" + std::to_string(i) + ", " + std::to_string(j) + "))";
                    return false;
                }
            }
        if (p.shape.againstWall) {
            // The tiles just behind its back must be plain wall all along it.
            const Vector2 right(p.fz, -p.fx), back(-p.fx, -p.fz);
            const float halfW = p.shape.Extent().x, depth = p.shape.Extent().z;
            for (float s = -halfW + 0.1f; s <= halfW - 0.1f + 1e-3f; s += std::max(0.5f, halfW - 0.1f)) {
                const Vector2 q = pos + right * s + back * (depth + 0.5f);
                const TileCoord t = TileMap::TileAt(q.x, q.y);
                if (map_.Kind(t.i, t.j) != TileKind::Wall) {
                    why = "a doorway or window behind it at tile (" + std::to_string(t.i) + ", " +
                          std::to_string(t.j) + ")";
                    return false;
                }
            }
        }
        for (const KeepOut& k : keepOuts_)
            if (r.Overlaps(k.rect)) {
                why = k.what;
                return false;
            }
        // Every gap left is shut or a body wide: a slot the nav mesh takes (it keeps half a unit
        // off things) but the player's body (3 across) does not would snag whoever walks the path.
        auto narrow = [](float gap) { return gap > kShutGap && gap < kBodyGap; };
        for (const auto& [o, wall] : placed_) {
            if (r.Overlaps(o, 0.25f)) {
                why = "another piece";
                return false;
            }
            const float dx = std::max(o.x0 - r.x1, r.x0 - o.x1), dz = std::max(o.z0 - r.z1, r.z0 - o.z1);
            // Two pieces against walls leave a niche at most, which no path goes through.
            if (!(wall && p.shape.againstWall) &&
                narrow(dx > 0 && dz > 0 ? std::hypot(dx, dz) : std::max(dx, dz))) {
                why = "a gap too narrow to walk beside another piece";
                return false;
            }
        }
        if (room && !room->empty()) {
            const TileRect b = TileMap::Bounds({room->begin(), room->end()});
            const float walls[4] = {r.x0 - b.i0 * kT, (b.i1 + 1) * kT - r.x1, r.z0 - b.j0 * kT,
                                    (b.j1 + 1) * kT - r.z1};
            for (float gap : walls)
                if (narrow(gap)) {
                    why = "a gap too narrow to walk beside a wall";
                    return false;
                }
        }
        return true;
    }

    static constexpr float kShutGap = 0.9f, kBodyGap = 3.4f;

    void CollectKeepOuts() {
        // Passages: the tile and 8 units on both sides of it, so a door swings and a body walks through.
        constexpr float kApproach = 8, kBeside = 1.5f;
        for (int j = map_.minJ(); j <= map_.maxJ(); ++j)
            for (int i = map_.minI(); i <= map_.maxI(); ++i) {
                const TileKind k = map_.Kind(i, j);
                const char* what = k == TileKind::Door     ? "a door"
                                   : k == TileKind::Arch   ? "a doorway"
                                   : k == TileKind::Swing  ? "a swinging door"
                                   : k == TileKind::Window ? "a window"
                                   : k == TileKind::Exit   ? "an exit"
                                                           : nullptr;
                if (!what) continue;
                const bool alongZ = map_.Open(i, j - 1) && map_.Open(i, j + 1);
                const float ax = alongZ ? kBeside : kApproach, az = alongZ ? kApproach : kBeside;
                keepOuts_.push_back(
                    {{i * kT - ax, j * kT - az, (i + 1) * kT + ax, (j + 1) * kT + az},
                     std::string(what) + " at tile (" + std::to_string(i) + ", " + std::to_string(j) + ")"});
            }
        // Markers are where characters go and things are found: a square around each stays clear
        // (wider than the nav mesh's search box, so no spot snaps onto a desk top).
        for (const MapMarker& m : im_.table.markers) {
            const std::string what = "marker \"" + m.id + "\"";
            int ax = 0, az = 0;
            if (m.kind == "machine" && StepOf(m.against, ax, az)) {
                // The machine against its wall, and room in front of it to use it.
                const Vector2 wall(m.pos.x + ax * kT / 2, m.pos.z + az * kT / 2);
                const Vector2 out = wall - Vector2(ax, az) * 7.0f;
                const float side = 2.5f;
                keepOuts_.push_back(
                    {{std::min(wall.x, out.x) - (az ? side : 0), std::min(wall.y, out.y) - (ax ? side : 0),
                      std::max(wall.x, out.x) + (az ? side : 0), std::max(wall.y, out.y) + (ax ? side : 0)},
                     what});
                continue;
            }
            const float h = (m.kind == "hallChair" || m.kind == "hallBox") ? 2.5f : 3.5f;
            keepOuts_.push_back({{m.pos.x - h, m.pos.z - h, m.pos.x + h, m.pos.z + h}, what});
        }
        for (const MapZone& z : im_.table.zones)
            for (TileCoord t : {z.go, z.flee}) {
                const Vector3 c = TileMap::Center(t.i, t.j);
                keepOuts_.push_back(
                    {{c.x - 3.5f, c.z - 3.5f, c.x + 3.5f, c.z + 3.5f}, "Crafters' zone " + z.id});
            }
    }

    /// One static mesh of `pieces` on `name`, and a static box collider a piece under it.
    void Emit(const std::vector<Placed>& pieces, GameObject* parent, const std::string& name, Vector3 at,
              LevelStats& stats) {
        if (pieces.empty()) return;
        GameObject* holder = im_.Make(name, parent, at, 0, true);
        std::vector<Vertex3D> verts;
        std::vector<uint32_t> idx;
        for (const Placed& pl : pieces) {
            const Proposal& p = pl.p;
            const Vector2 right(p.fz, -p.fx), fwd(p.fx, p.fz);
            for (const Part& part : p.shape.parts) {
                const Vector2 a = p.pos + right * part.min.x + fwd * part.min.z;
                const Vector2 b = p.pos + right * part.max.x + fwd * part.max.z;
                AddBox(verts, idx, {std::min(a.x, b.x), part.min.y, std::min(a.y, b.y)},
                       {std::max(a.x, b.x), part.max.y, std::max(a.y, b.y)}, part, p.fx, p.fz, at);
            }
            const Rect& r = pl.rect;
            const float height = p.shape.Extent().y;
            GameObject* piece =
                im_.Make(p.shape.name, holder, {(r.x0 + r.x1) / 2, 0, (r.z0 + r.z1) / 2}, 0, true);
            SidesCollider(piece, {(r.x1 - r.x0) / 2, height, (r.z1 - r.z0) / 2});
            ++stats.furniture;
        }
        im_.Custom(holder, Mesh::FromTriangles(std::move(verts), std::move(idx)), material_);
    }

    /// A solid collider of the four sides of a box (`half` x and z, full height y) standing on the
    /// floor. No top: a box's flat top would bake as a walkable island up on the piece, and a spot
    /// near a desk (the player, a notebook) would snap onto it and find no way there.
    static void SidesCollider(GameObject* go, Vector3 half) {
        std::vector<Vector3> v;
        for (int k = 0; k < 8; ++k)
            v.push_back({(k & 1) ? half.x : -half.x, (k & 2) ? half.y : 0, (k & 4) ? half.z : -half.z});
        std::vector<uint32_t> idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        auto* c = go->AddComponent<MeshCollider>();
        c->SetTriangles(std::move(v), std::move(idx));
    }

    Builder& im_;
    const TileMap& map_;
    std::shared_ptr<Material> material_;
    std::vector<KeepOut> keepOuts_;
    std::vector<std::pair<Rect, bool>> placed_; // footprint, stands against a wall
    std::string lastClash_;
};

} // namespace

void LevelBuilder::Impl::Furniture() {
    Furnisher<Impl> f(*this);
    f.Run(root, b.stats_);
}
