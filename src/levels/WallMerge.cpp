/*
 * Scans the grid in two independent ways. MergeWalls covers the wall tiles with rectangles that do
 * not overlap, while VisibleWallStrips walks the four side directions and joins neighbouring wall
 * sides that look onto the same character. Both work in tile coordinates and leave the map
 * unchanged.
 */
#include "src/levels/WallMerge.h"

#include <cstdlib>

std::vector<TileRect> MergeWalls(const TileMap& map) {
    const int w = map.columns(), h = map.rows();
    std::vector<char> used(static_cast<size_t>(w * h), 0);
    auto idx = [&](int i, int j) { return static_cast<size_t>((j - map.minJ()) * w + (i - map.minI())); };
    auto free = [&](int i, int j) { return map.Kind(i, j) == TileKind::Wall && !used[idx(i, j)]; };
    std::vector<TileRect> out;
    // Scanning upwards from the lowest i and j means that the first free tile found is the low
    // corner of its rectangle; whatever came before it is open or already used.
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i) {
            if (!free(i, j)) continue;
            int i1 = i;
            while (i1 + 1 <= map.maxI() && free(i1 + 1, j)) ++i1;
            int j1 = j;
            for (;;) {
                if (j1 + 1 > map.maxJ()) break;
                bool row = true;
                // A tile taken by an earlier rectangle also counts as not free. For a run from i =
                // 2 to 5, one door at i = 4 in the next row ends the growth.
                for (int k = i; k <= i1 && row; ++k) row = free(k, j1 + 1);
                if (!row) break;
                ++j1;
            }
            for (int jj = j; jj <= j1; ++jj)
                for (int ii = i; ii <= i1; ++ii) used[idx(ii, jj)] = 1;
            out.push_back({i, j, i1, j1});
        }
    return out;
}

std::vector<WallStrip> VisibleWallStrips(const TileMap& map) {
    std::vector<WallStrip> out;
    const int dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    // Tiles outside the grid read as Wall, so the outer sides of border walls produce no strip.
    auto faced = [&](int i, int j, int nx, int nz) {
        if (map.Kind(i, j) != TileKind::Wall) return false;
        const TileKind k = map.Kind(i + nx, j + nz);
        return k != TileKind::Wall && k != TileKind::Door;
    };
    for (const auto& d : dirs) {
        const int nx = d[0], nz = d[1];
        // Runs go along the side: along x for north/south sides, along z for east/west ones.
        const bool alongX = nz != 0;
        // The outer loop picks a line of tiles and the inner one walks along it, so the same code
        // serves rows and columns.
        const int outerLo = alongX ? map.minJ() : map.minI(), outerHi = alongX ? map.maxJ() : map.maxI();
        const int innerLo = alongX ? map.minI() : map.minJ(), innerHi = alongX ? map.maxI() : map.maxJ();
        for (int o = outerLo; o <= outerHi; ++o) {
            int k = innerLo;
            while (k <= innerHi) {
                auto tileOf = [&](int kk) { return alongX ? TileCoord{kk, o} : TileCoord{o, kk}; };
                TileCoord t = tileOf(k);
                if (!faced(t.i, t.j, nx, nz)) {
                    ++k;
                    continue;
                }
                const char c = map.At(t.i + nx, t.j + nz);
                int end = k;
                while (end + 1 <= innerHi) {
                    TileCoord n = tileOf(end + 1);
                    // Compares characters, not kinds: two different characters that both mean Room
                    // still split the run, which keeps facesChar true for the whole strip.
                    if (!faced(n.i, n.j, nx, nz) || map.At(n.i + nx, n.j + nz) != c) break;
                    ++end;
                }
                WallStrip s;
                s.nx = nx;
                s.nz = nz;
                s.first = t;
                s.last = tileOf(end);
                s.faces = map.Kind(t.i + nx, t.j + nz);
                s.facesChar = c;
                out.push_back(s);
                k = end + 1;
            }
        }
    }
    return out;
}
