/*
 * Turns map text into rows of characters plus a legend, and answers questions about tiles in
 * coordinates counted from an origin character. The stored rows run from the top of the text
 * downwards while j grows upwards, so lookups subtract j from the origin row. Kind combines the
 * character with the legend, and Region builds on Kind to collect connected tiles.
 */
#include "src/levels/TileMap.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
} // namespace

bool TileMap::KindFromName(const std::string& name, TileKind& kind) {
    static const std::map<std::string, TileKind> names = {
        {"wall", TileKind::Wall},     {"hall", TileKind::Hall}, {"room", TileKind::Room},
        {"door", TileKind::Door},     {"arch", TileKind::Arch}, {"swing", TileKind::Swing},
        {"window", TileKind::Window}, {"exit", TileKind::Exit}, {"yard", TileKind::Yard}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    kind = it->second;
    return true;
}

bool TileMap::Parse(const std::string& text, std::string& error) {
    grid_.clear();
    legend_.clear();
    columns_ = 0;
    bool haveOrigin = false;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    std::vector<int> gridLines;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = Trim(raw);
        // Blank and // lines are dropped even between grid rows, so a row's index says nothing
        // about its place in the text; gridLines keeps the real line numbers for the error
        // messages.
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        // Headers count only until the first grid row is stored. After that, a line starting with
        // "origin " or "legend " is taken as part of the grid.
        if (grid_.empty() && line.rfind("origin ", 0) == 0) {
            std::istringstream f(line.substr(7));
            // Both numbers count from 0 within the grid: "origin 3 5" makes the character at
            // column 3 of grid row 5 tile (0, 0).
            if (!(f >> originC_ >> originR_)) {
                error = "line " + std::to_string(lineNo) + ": \"origin\" needs a column and a line number";
                return false;
            }
            haveOrigin = true;
            continue;
        }
        if (grid_.empty() && line.rfind("legend ", 0) == 0) {
            std::istringstream f(line.substr(7));
            std::string ch, kind;
            f >> ch >> kind;
            TileKind k;
            if (ch.size() != 1 || !KindFromName(kind, k)) {
                error = "line " + std::to_string(lineNo) + ": a legend line is \"legend CHAR KIND words\"" +
                        " with KIND one of wall, hall, room, door, arch, swing, window, exit, yard";
                return false;
            }
            // A character listed twice takes the kind of its last legend line.
            legend_[ch[0]] = k;
            continue;
        }
        // The untrimmed line is kept, so spaces at either end count as columns and need a legend
        // entry or fail the checks below.
        grid_.push_back(raw);
        gridLines.push_back(lineNo);
    }
    if (grid_.empty()) {
        error = "the map has no grid lines";
        return false;
    }
    if (legend_.empty()) {
        error = "the map has no legend lines (\"legend # wall\" ...) before the grid";
        return false;
    }
    columns_ = static_cast<int>(grid_[0].size());
    if (columns_ > kMaxSide || rows() > kMaxSide) {
        error = "the grid is " + std::to_string(columns_) + " x " + std::to_string(rows()) +
                " tiles; a map is at most " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
        grid_.clear();
        return false;
    }
    // Widening to long long first lets abs handle the most negative int. The origin may lie
    // outside the grid, as long as it stays within the limit.
    if (haveOrigin && (std::abs(static_cast<long long>(originC_)) > kMaxCoordinate ||
                       std::abs(static_cast<long long>(originR_)) > kMaxCoordinate)) {
        error = "\"origin\" must lie within " + std::to_string(kMaxCoordinate) + " of the grid's corner";
        grid_.clear();
        return false;
    }
    for (size_t r = 0; r < grid_.size(); ++r) {
        if (static_cast<int>(grid_[r].size()) != columns_) {
            error = "line " + std::to_string(gridLines[r]) + ": every grid line must be " +
                    std::to_string(columns_) + " characters long (this one has " +
                    std::to_string(grid_[r].size()) + ")";
            grid_.clear();
            return false;
        }
        for (size_t c = 0; c < grid_[r].size(); ++c)
            if (!legend_.count(grid_[r][c])) {
                error = "line " + std::to_string(gridLines[r]) + ", column " + std::to_string(c + 1) +
                        ": character '" + std::string(1, grid_[r][c]) + "' is not in the legend";
                grid_.clear();
                return false;
            }
    }
    if (!haveOrigin) {
        // Without an origin line the first character of the last row becomes tile (0, 0). With 3
        // rows originR_ is 2, so j runs from 0 at the bottom row to 2 at the top one.
        originC_ = 0;
        originR_ = rows() - 1;
    }
    return true;
}

char TileMap::At(int i, int j) const {
    if (!InBounds(i, j)) return '#';
    return grid_[originR_ - j][i + originC_];
}

TileKind TileMap::Kind(int i, int j) const {
    if (!InBounds(i, j)) return TileKind::Wall;
    auto it = legend_.find(At(i, j));
    return it == legend_.end() ? TileKind::Wall : it->second;
}

TileCoord TileMap::TileAt(float x, float z) {
    // Floor, not a plain cast, keeps negative positions right: x = -3 gives -0.3 and so tile -1,
    // where a cast would give tile 0.
    return {static_cast<int>(std::floor(x / kTileSize)), static_cast<int>(std::floor(z / kTileSize))};
}

// Flood fill with an explicit stack, so a large region cannot exhaust the call stack. The result
// is in visiting order, not sorted by row or column.
std::vector<TileCoord> TileMap::Region(TileCoord start, TileKind kind) const {
    std::vector<TileCoord> out;
    if (Kind(start.i, start.j) != kind) return out;
    std::vector<char> seen(static_cast<size_t>(rows() * columns_), 0);
    auto index = [&](TileCoord t) {
        return static_cast<size_t>((originR_ - t.j) * columns_ + t.i + originC_);
    };
    std::vector<TileCoord> stack{start};
    seen[index(start)] = 1;
    while (!stack.empty()) {
        TileCoord t = stack.back();
        stack.pop_back();
        out.push_back(t);
        const TileCoord next[4] = {{t.i + 1, t.j}, {t.i - 1, t.j}, {t.i, t.j + 1}, {t.i, t.j - 1}};
        for (TileCoord n : next)
            if (InBounds(n.i, n.j) && Kind(n.i, n.j) == kind && !seen[index(n)]) {
                // Marked when pushed rather than when popped, so a tile reached from two
                // neighbours is stacked and returned once.
                seen[index(n)] = 1;
                stack.push_back(n);
            }
    }
    return out;
}

TileRect TileMap::Bounds(const std::vector<TileCoord>& tiles) {
    // The default rectangle spans tile (0, 0) and has width 1, so a caller cannot recognise an
    // empty list from the result.
    if (tiles.empty()) return {};
    TileRect r{tiles[0].i, tiles[0].j, tiles[0].i, tiles[0].j};
    for (TileCoord t : tiles) {
        r.i0 = std::min(r.i0, t.i);
        r.i1 = std::max(r.i1, t.i);
        r.j0 = std::min(r.j0, t.j);
        r.j1 = std::max(r.j1, t.j);
    }
    return r;
}
