#pragma once
// The school's grid: one character per 10-unit tile, read from a text file with its legend.
#include "engine/core/Math.h"

#include <map>
#include <string>
#include <vector>

enum class TileKind { Wall, Hall, Room, Door, Arch, Swing, Window, Exit, Yard };

struct TileCoord {
    int i = 0;
    int j = 0;
    bool operator==(const TileCoord&) const = default;
    bool operator<(const TileCoord& o) const { return j != o.j ? j < o.j : i < o.i; }
};

/// Tiles i0..i1 by j0..j1, both ends included.
struct TileRect {
    int i0 = 0, j0 = 0, i1 = 0, j1 = 0;
    int width() const { return i1 - i0 + 1; }
    int depth() const { return j1 - j0 + 1; }
    bool Contains(TileCoord t) const { return t.i >= i0 && t.i <= i1 && t.j >= j0 && t.j <= j1; }
};

class TileMap {
public:
    static constexpr float kTileSize = 10.0f;
    static constexpr float kWallHeight = 10.0f;
    /// The largest grid side, in tiles, and the farthest an origin or a side-table tile may lie from
    /// tile (0, 0): far more than a school needs, small enough that the units stay exact in floats
    /// and the navigation bake stays quick.
    static constexpr int kMaxSide = 256;
    static constexpr int kMaxCoordinate = 4096;

    /// Reads map text (header lines, then the grid); false with a line-numbered `error` when the
    /// text is unusable (no grid, ragged lines, characters missing from the legend, a grid wider or
    /// taller than kMaxSide, an origin beyond kMaxCoordinate).
    bool Parse(const std::string& text, std::string& error);

    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(grid_.size()); }
    /// Tile range covered by the grid.
    int minI() const { return -originC_; }
    int maxI() const { return columns_ - 1 - originC_; }
    int minJ() const { return originR_ - (rows() - 1); }
    int maxJ() const { return originR_; }
    bool InBounds(int i, int j) const { return i >= minI() && i <= maxI() && j >= minJ() && j <= maxJ(); }
    /// The grid character of tile (i, j); '#' outside the grid.
    char At(int i, int j) const;
    /// The kind of tile (i, j); Wall outside the grid.
    TileKind Kind(int i, int j) const;
    /// True for tiles one can stand on once open: everything but walls.
    bool Open(int i, int j) const { return Kind(i, j) != TileKind::Wall; }

    /// World centre of tile (i, j) at height y.
    static engine::Vector3 Center(int i, int j, float y = 0) {
        return {kTileSize * i + kTileSize / 2, y, kTileSize * j + kTileSize / 2};
    }
    /// The tile holding world point (x, z).
    static TileCoord TileAt(float x, float z);

    /// The tiles of `kind` 4-connected to `start` (start included); empty when `start` is not of it.
    std::vector<TileCoord> Region(TileCoord start, TileKind kind) const;
    /// The smallest rectangle around `tiles`.
    static TileRect Bounds(const std::vector<TileCoord>& tiles);

    /// The kind names a legend may use ("wall", "hall", ...); false for an unknown name.
    static bool KindFromName(const std::string& name, TileKind& kind);

private:
    std::vector<std::string> grid_;
    std::map<char, TileKind> legend_;
    int columns_ = 0;
    int originC_ = 0;
    int originR_ = 0;
};
