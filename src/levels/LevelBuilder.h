#pragma once
// Turns a tile map and its side table into scene objects: merged wall boxes, wall surfaces, floor,
// ceiling, lights, rooms and their trigger volumes, doors, swinging doors with lamps, windows,
// exits, the named markers that scene data and behaviours point at ("#notebook_3") and the
// furniture of rooms and halls.
#include "engine/data/SceneFile.h"
#include "src/levels/MapTable.h"
#include "src/levels/TileMap.h"

#include <nlohmann/json.hpp>
#include <string>

/// Counts of what a build made, for tests and the log.
struct LevelStats {
    int wallTiles = 0;
    int wallBoxes = 0;
    int wallStrips = 0;
    int doors = 0;
    int swingingDoors = 0;
    int windows = 0;
    int exits = 0;
    int markers = 0;
    int lights = 0;
    int objects = 0;
    int furniture = 0;        ///< pieces placed
    int furnitureLeftOut = 0; ///< layout pieces that found no free place
};

class LevelBuilder {
public:
    /// `params` is the scene's generator entry: {"type": "TileMap", "map": "school", "attach": {...}},
    /// optionally "lampIntensity" (a factor on every lamp, 0 for none).
    LevelBuilder(engine::GeneratorContext& ctx, const TileMap& map, const MapTable& table,
                 const nlohmann::json& params);
    /// Builds everything under one root object "School"; false when an error was logged (what could
    /// be built is kept).
    bool Build();
    const LevelStats& stats() const { return stats_; }

    /// Reads content/maps/NAME.json and the grid it names; false with `error` when either is
    /// missing or unusable. Entry problems of the table are appended to `warnings`.
    static bool Load(const std::string& name, TileMap& map, MapTable& table, std::string& error,
                     std::vector<std::string>& warnings);

private:
    struct Impl;
    engine::GeneratorContext& ctx_;
    const TileMap& map_;
    const MapTable& table_;
    const nlohmann::json& params_;
    LevelStats stats_;
};

/// Registers the "TileMap" scene generator (also done by a static initialiser in the library).
void RegisterTileMapGenerator();
