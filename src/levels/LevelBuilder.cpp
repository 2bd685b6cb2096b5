// The level builder's entry points: Load reads a map's side table and grid, Build runs the stages in
// order under one root object (walls and floors, lights, rooms, doors, swinging doors, windows,
// exits, zones, markers, furniture, the floor map) and reports the textures it had to stand in for, and
// the "TileMap" scene generator puts the two together. The stages are in LevelBuilder*.cpp around
// LevelBuilderImpl.h.
#include "src/levels/LevelBuilder.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "src/levels/LevelBuilderImpl.h"

#include <fstream>
#include <sstream>

using namespace engine;
using nlohmann::json;

namespace {

// `ok` reports only whether the file opened, so an empty file yields an empty string with `ok`
// true and is left for the parser to judge. Binary mode passes line endings through unchanged.
std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The context, map, table and params are kept as references, so all four must outlive the builder;
// passing a temporary would leave a dangling reference.
LevelBuilder::LevelBuilder(GeneratorContext& ctx, const TileMap& map, const MapTable& table,
                           const json& params)
    : ctx_(ctx), map_(map), table_(table), params_(params) {}

// Every call uses a fresh Impl and clears the statistics, so counts from an earlier build do not
// add up with the new ones.
bool LevelBuilder::Build() {
    Impl im(*this, ctx_, map_, table_);
    stats_ = {};
    const std::string rootName =
        engine::JsonGet(params_, "root", "School", engine::JsonWhere{ctx_.read.file, "TileMap"});
    // Read before any stage runs, so the lamp stages see the final factor. 0 is accepted; -1 or
    // the string "2" is reported and leaves the value Impl started with.
    if (params_.contains("lampIntensity")) {
        const auto& k = params_["lampIntensity"];
        if (k.is_number() && k.get<float>() >= 0)
            im.lampIntensity = k.get<float>();
        else
            ctx_.read.Error(
                "TileMap: \"lampIntensity\" must be a number of 0 or more; the lamps keep their light");
    }
    // The root has to exist before the stages, since they parent their objects to it.
    im.root = im.Make(rootName, nullptr, {0, 0, 0}, 0, true, "school");
    im.Walls();
    im.WallDecor();
    im.FloorAndCeiling();
    im.HallLights();
    im.Rooms();
    im.Doors();
    im.SwingingDoors();
    im.Windows();
    im.Exits();
    im.Zones();
    im.Markers();
    im.Furniture();
    im.FloorMap();
    // Checked after the last stage because the stages fill this set as they go; the names are
    // joined into a single warning, such as "a, b". The warning itself does not change the
    // returned result.
    if (!im.missingTextures.empty()) {
        std::string list;
        for (const auto& t : im.missingTextures) list += (list.empty() ? "" : ", ") + t;
        Log::Warning("TileMap: textures not in the asset manifest (" + list +
                     "); plain colours are used. Build the assets to see the school as drawn.");
    }
    return im.ok;
}

// The side table is read before the grid because it may name the grid file. A failure can come
// after the table has been filled, so the caller should use `map` and `table` only when this
// returns true.
bool LevelBuilder::Load(const std::string& name, TileMap& map, MapTable& table, std::string& error,
                        std::vector<std::string>& warnings) {
    if (!SceneFile::IsSafeName(name)) {
        error = "map name \"" + name + "\" must be a plain file name";
        return false;
    }
    const std::string dir = Paths::content + "/maps/";
    auto doc = SceneFile::ReadJson(dir + name + ".json");
    if (!doc) {
        error = "the side table " + dir + name + ".json is missing or damaged";
        return false;
    }
    table.Read(*doc, warnings);
    // Without a grid name, the map "school" reads "school.txt". A name given by the table becomes
    // part of a path as well, so it goes through the same check as the map name.
    const std::string grid = table.gridFile.empty() ? name + ".txt" : table.gridFile;
    if (!SceneFile::IsSafeName(grid)) {
        error = "the grid file \"" + grid + "\" named in " + name + ".json must be a plain file name";
        return false;
    }
    bool readOk = false;
    const std::string text = ReadText(dir + grid, readOk);
    if (!readOk) {
        error = "cannot open the grid " + dir + grid + ": check that the file exists";
        return false;
    }
    std::string parseError;
    if (!map.Parse(text, parseError)) {
        error = dir + grid + ": " + parseError;
        return false;
    }
    return true;
}

void RegisterTileMapGenerator() {
    SceneFile::RegisterGenerator("TileMap", [](const json& params, GeneratorContext& ctx) {
        const std::string name =
            engine::JsonGet(params, "map", "school", engine::JsonWhere{ctx.read.file, "TileMap"});
        TileMap map;
        MapTable table;
        std::string error;
        std::vector<std::string> problems;
        // Without a usable map and grid there is nothing to build, so the generator stops here,
        // before any object is made.
        if (!LevelBuilder::Load(name, map, table, error, problems)) {
            ctx.read.Error("TileMap: " + error + "; the scene is built without its school");
            return false;
        }
        // Bad table entries do not stop the build: each is reported, the rest of the school is
        // made, and the generator still returns false.
        for (const auto& p : problems) ctx.read.Error("TileMap: " + name + ".json: " + p + " (skipped)");
        LevelBuilder b(ctx, map, table, params);
        // Build() must stay on the left of &&. With the operands swapped, a single table problem
        // would short-circuit the expression and no school would be built.
        const bool ok = b.Build() && problems.empty();
        const LevelStats& s = b.stats();
        Log::Info("TileMap \"" + name + "\": " + std::to_string(s.wallTiles) + " wall tiles in " +
                  std::to_string(s.wallBoxes) + " boxes, " + std::to_string(s.doors) + " doors, " +
                  std::to_string(s.swingingDoors) + " swinging doors, " + std::to_string(s.windows) +
                  " windows, " + std::to_string(s.exits) + " exits, " + std::to_string(s.markers) +
                  " markers, " + std::to_string(s.furniture) + " pieces of furniture (" +
                  std::to_string(s.furnitureLeftOut) + " left out for want of room), " +
                  std::to_string(s.objects) + " objects");
        return ok;
    });
}
