// Picture layout. Rooms first: the chalkboard centred on the longest solid run of the front wall, the
// clock on the back wall's, posters spread along the side walls. Then the halls: every third tile of
// a run is a slot (the phase and the picture drawn from the tile's coordinates), so stretches differ
// and a notice board turns up now and then as a landmark. A slot that would overlap an opening's
// edge, a machine or another picture is left empty.
#include "src/levels/LevelBuilderDecorPlan.h"

#include "src/levels/WallMerge.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace {

constexpr float kT = TileMap::kTileSize;
// Free wall kept between a picture and the end of its run (a door jamb, a corner) or its neighbour.
constexpr float kMargin = 0.5f;
constexpr float kChalkWidth = 12, kChalkMinWidth = 6, kChalkAspect = 640.0f / 240.0f, kChalkBottom = 2.9f;
constexpr float kClockSize = 1.8f, kClockMid = 7.6f;
constexpr float kPosterW = 3, kPosterH = 4, kPosterBottom = 3.4f;
constexpr float kNoticeW = 6, kNoticeH = 4, kNoticeBottom = 3.0f;

uint32_t Mix(int a, int b, int c) {
    uint32_t h = 2166136261u;
    for (int v : {a, b, c}) {
        h ^= static_cast<uint32_t>(v);
        h *= 16777619u;
        h ^= h >> 13;
    }
    return h;
}

// The face normal of a room's wall on `side` (it points back into the room).
void Normal(RoomSide side, int& nx, int& nz) {
    nx = side == RoomSide::East ? -1 : side == RoomSide::West ? 1 : 0;
    nz = side == RoomSide::North ? -1 : side == RoomSide::South ? 1 : 0;
}

// A run of solid wall in world units and what is already on it.
struct Run {
    const WallStrip* strip = nullptr;
    float plane = 0, lo = 0, hi = 0;
    std::vector<std::pair<float, float>> taken;
    float length() const { return hi - lo; }
    float mid() const { return (lo + hi) / 2; }
    /// True (and the span kept) when [a, b] fits on the run clear of its ends and everything on it.
    bool Take(float a, float b) {
        if (a < lo + kMargin || b > hi - kMargin) return false;
        for (auto [x, y] : taken)
            if (a < y + kMargin && b > x - kMargin) return false;
        taken.push_back({a, b});
        return true;
    }
};

Run MakeRun(const WallStrip& s) {
    Run r;
    r.strip = &s;
    const bool alongX = s.nz != 0;
    const int a = alongX ? s.first.i : s.first.j, b = alongX ? s.last.i : s.last.j;
    r.lo = std::min(a, b) * kT;
    r.hi = (std::max(a, b) + 1) * kT;
    r.plane = alongX ? kT * s.first.j + (s.nz > 0 ? kT : 0) : kT * s.first.i + (s.nx > 0 ? kT : 0);
    return r;
}

struct Planner {
    const TileMap& map;
    const MapTable& table;
    std::vector<WallStrip> strips;
    std::vector<Run> runs;
    DecorPlan plan;

    bool Put(Run& run, DecorKind kind, int picture, float mid, float width, float y0, float y1,
             const std::string& room) {
        if (!run.Take(mid - width / 2, mid + width / 2)) return false;
        DecorItem d;
        d.kind = kind;
        d.picture = picture;
        d.nx = run.strip->nx;
        d.nz = run.strip->nz;
        d.plane = run.plane;
        d.lo = mid - width / 2;
        d.hi = mid + width / 2;
        d.y0 = y0;
        d.y1 = y1;
        d.room = room;
        plan.items.push_back(d);
        return true;
    }

    // Machines stand against a wall: that wall tile's stretch of its run is taken.
    void MarkMachines() {
        for (const MapMarker* m : table.OfKind("machine")) {
            int ax = 0, az = 0;
            if (m->against == "north") az = 1;
            if (m->against == "south") az = -1;
            if (m->against == "east") ax = 1;
            if (m->against == "west") ax = -1;
            if (!ax && !az) continue;
            const TileCoord t = TileMap::TileAt(m->pos.x, m->pos.z);
            const TileCoord wall{t.i + ax, t.j + az};
            for (Run& r : runs) {
                const WallStrip& s = *r.strip;
                if (s.nx != -ax || s.nz != -az) continue;
                const bool alongX = s.nz != 0;
                if ((alongX ? s.first.j : s.first.i) != (alongX ? wall.j : wall.i)) continue;
                const float a = (alongX ? wall.i : wall.j) * kT;
                if (a >= r.lo && a < r.hi) r.taken.push_back({a, a + kT});
            }
        }
    }

    // The runs of a room's wall on `side`, longest first (ties: nearer the middle of the side).
    std::vector<Run*> RunsOn(const std::set<TileCoord>& tiles, RoomSide side) {
        int nx, nz;
        Normal(side, nx, nz);
        std::vector<Run*> out;
        for (Run& r : runs)
            if (r.strip->nx == nx && r.strip->nz == nz &&
                tiles.count({r.strip->first.i + nx, r.strip->first.j + nz}))
                out.push_back(&r);
        const TileRect box = TileMap::Bounds({tiles.begin(), tiles.end()});
        const float sideMid = nz != 0 ? (box.i0 + box.i1 + 1) * kT / 2 : (box.j0 + box.j1 + 1) * kT / 2;
        std::stable_sort(out.begin(), out.end(), [&](const Run* a, const Run* b) {
            if (a->length() != b->length()) return a->length() > b->length();
            return std::abs(a->mid() - sideMid) < std::abs(b->mid() - sideMid);
        });
        return out;
    }

    // Posters spread along a run; `next` counts the room's posters so none repeats in one room.
    void Posters(Run& r, uint32_t seed, int& next, const std::string& room) {
        const int n = std::max(1, static_cast<int>(r.length() / 14 + 0.5f));
        for (int k = 0; k < n; ++k) {
            const float mid = r.lo + (k + 0.5f) * r.length() / n;
            // Steps of 3 through 10 pictures visit every one before any comes back.
            const int pic = static_cast<int>((seed + 3u * static_cast<uint32_t>(next)) % kPosterPictures);
            if (Put(r, DecorKind::Poster, pic, mid, kPosterW, kPosterBottom, kPosterBottom + kPosterH, room))
                ++next;
        }
    }

    void Room(const MapRoom& room, int index) {
        const auto region = map.Region(room.tile, TileKind::Room);
        if (region.empty() || room.kind == "closet") return;
        const std::set<TileCoord> tiles(region.begin(), region.end());
        const bool classroom = room.kind == "classroom";
        if (!classroom && room.kind != "office" && room.kind != "faculty") {
            // Big open rooms (the cafeteria) are dressed like the halls.
            int next = 0;
            for (Run& r : runs)
                if (tiles.count({r.strip->first.i + r.strip->nx, r.strip->first.j + r.strip->nz}))
                    HallRun(r, next, room.id, Mix(index, 13, 7));
            return;
        }
        const RoomSide front = RoomFront(map, room);
        if (classroom) {
            bool placed = false;
            for (Run* r : RunsOn(tiles, front)) {
                const float w = std::min(kChalkWidth, r->length() - 2 * kMargin - 1);
                if (w < kChalkMinWidth) continue;
                const float h = w / kChalkAspect;
                if (Put(*r, DecorKind::Chalkboard, 0, r->mid(), w, kChalkBottom, kChalkBottom + h, room.id)) {
                    placed = true;
                    break;
                }
            }
            if (!placed)
                plan.warnings.push_back("room \"" + room.id + "\" has no free front wall for its chalkboard");
        }
        // The clock hangs on the back wall, or on a side wall when the back has no room for it.
        const RoomSide back = Opposite(front);
        const RoomSide sides[2] = {
            front == RoomSide::North || front == RoomSide::South ? RoomSide::East : RoomSide::North,
            front == RoomSide::North || front == RoomSide::South ? RoomSide::West : RoomSide::South};
        bool clock = false;
        for (RoomSide s : {back, sides[0], sides[1]}) {
            for (Run* r : RunsOn(tiles, s))
                if (Put(*r, DecorKind::Clock, 0, r->mid(), kClockSize, kClockMid - kClockSize / 2,
                        kClockMid + kClockSize / 2, room.id)) {
                    clock = true;
                    break;
                }
            if (clock) break;
        }
        if (!clock) plan.warnings.push_back("room \"" + room.id + "\" has no free wall for its clock");
        int next = 0;
        for (int k = 0; k < 2; ++k)
            for (Run* r : RunsOn(tiles, sides[k])) Posters(*r, Mix(index, 11, 5), next, room.id);
    }

    // Every third tile of the run is a slot; the run's own coordinates pick the phase, the gaps and
    // the pictures, so no two stretches come out alike.
    // `next` counts the posters along the whole wall line (runs split by doors included) and `line`
    // starts its pictures, so no poster hangs next to itself.
    void HallRun(Run& r, int& next, const std::string& room, uint32_t line) {
        const WallStrip& s = *r.strip;
        const int tilesLong = static_cast<int>((r.hi - r.lo) / kT + 0.5f);
        const int across = s.nz != 0 ? s.first.j : s.first.i;
        const uint32_t seed = Mix(across * 4 + (s.nx + 1) * 2 + (s.nz + 1), static_cast<int>(r.lo), 7);
        bool any = false;
        for (int k = static_cast<int>(seed % 3); k < tilesLong; k += 3) {
            const float a = r.lo + k * kT;
            const uint32_t h = Mix(static_cast<int>(a), across, s.nx * 3 + s.nz);
            const bool last = k + 3 >= tilesLong;
            if (h % 5 == 0 && (any || !last)) continue;
            const bool notice = (h / 5) % 4 == 0;
            const float w = notice ? kNoticeW : kPosterW;
            const float shift = (static_cast<int>((h / 7) % 5) - 2) * 0.5f;
            const float mid = a + kT / 2 + shift;
            const bool put =
                notice ? Put(r, DecorKind::NoticeBoard, static_cast<int>((h / 20) % kNoticePictures), mid, w,
                             kNoticeBottom, kNoticeBottom + kNoticeH, room)
                       : Put(r, DecorKind::Poster,
                             static_cast<int>((line + 3u * static_cast<uint32_t>(next)) % kPosterPictures),
                             mid, w, kPosterBottom, kPosterBottom + kPosterH, room);
            if (put && !notice) ++next;
            any = any || put;
        }
    }
};

} // namespace

DecorPlan PlanWallDecor(const TileMap& map, const MapTable& table) {
    Planner p{map, table, VisibleWallStrips(map), {}, {}};
    p.runs.reserve(p.strips.size());
    for (const WallStrip& s : p.strips) p.runs.push_back(MakeRun(s));
    p.MarkMachines();
    for (size_t k = 0; k < table.rooms.size(); ++k) p.Room(table.rooms[k], static_cast<int>(k));
    // Hall runs wall line by wall line, each from its low end.
    std::vector<Run*> hall;
    for (Run& r : p.runs)
        if (r.strip->faces == TileKind::Hall && r.strip->facesChar == '.') hall.push_back(&r);
    std::stable_sort(hall.begin(), hall.end(), [](const Run* a, const Run* b) {
        return std::tie(a->strip->nx, a->strip->nz, a->plane, a->lo) <
               std::tie(b->strip->nx, b->strip->nz, b->plane, b->lo);
    });
    std::map<std::tuple<int, int, float>, int> next;
    for (Run* r : hall)
        p.HallRun(*r, next[{r->strip->nx, r->strip->nz, r->plane}], "",
                  Mix(static_cast<int>(r->plane), r->strip->nx, r->strip->nz));
    return p.plan;
}
