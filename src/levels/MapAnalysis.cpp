#include "src/levels/MapAnalysis.h"

#include <algorithm>
#include <functional>
#include <map>

std::vector<TileCoord> HallTilesOffLoops(const TileMap& map) {
    // Tarjan's bridges over the 4-neighbour graph of hall tiles; a tile is on a loop when at least
    // one of its links is not a bridge.
    std::vector<TileCoord> nodes;
    std::map<TileCoord, int> id;
    for (int j = map.minJ(); j <= map.maxJ(); ++j)
        for (int i = map.minI(); i <= map.maxI(); ++i)
            if (IsHallTile(map, i, j)) {
                id[{i, j}] = static_cast<int>(nodes.size());
                nodes.push_back({i, j});
            }
    const int n = static_cast<int>(nodes.size());
    std::vector<std::vector<int>> adj(n);
    for (int v = 0; v < n; ++v) {
        const TileCoord t = nodes[v];
        const TileCoord next[2] = {{t.i + 1, t.j}, {t.i, t.j + 1}};
        for (TileCoord u : next)
            if (auto it = id.find(u); it != id.end()) {
                adj[v].push_back(it->second);
                adj[it->second].push_back(v);
            }
    }
    std::vector<int> tin(n, -1), low(n, 0);
    std::vector<char> onLoop(n, 0);
    int timer = 0;
    // Iterative depth-first search (the map may hold long halls).
    for (int root = 0; root < n; ++root) {
        if (tin[root] >= 0) continue;
        struct Frame {
            int v, parent;
            size_t next;
        };
        std::vector<Frame> stack{{root, -1, 0}};
        tin[root] = low[root] = timer++;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < adj[f.v].size()) {
                const int u = adj[f.v][f.next++];
                if (u == f.parent) continue;
                if (tin[u] >= 0) {
                    low[f.v] = std::min(low[f.v], tin[u]);
                    onLoop[f.v] = onLoop[u] = 1; // a back edge closes a loop
                } else {
                    tin[u] = low[u] = timer++;
                    stack.push_back({u, f.v, 0});
                }
                continue;
            }
            const int v = f.v, p = f.parent;
            stack.pop_back();
            if (p >= 0) {
                low[p] = std::min(low[p], low[v]);
                if (low[v] <= tin[p]) onLoop[v] = onLoop[p] = 1; // the tree edge is no bridge
            }
        }
    }
    std::vector<TileCoord> off;
    for (int v = 0; v < n; ++v)
        if (!onLoop[v]) off.push_back(nodes[v]);
    return off;
}
