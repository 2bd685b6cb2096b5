#pragma once
// Private to the level builder's sources (LevelBuilder and its stages LevelBuilderShapes,
// LevelBuilderAttach, LevelBuilderWalls, LevelBuilderDecor, LevelBuilderRooms, LevelBuilderDoors,
// LevelBuilderWindows, LevelBuilderExits, LevelBuilderFurniture, LevelBuilderFloorMap): the state of one
// build and the helpers the stages share. Nothing outside src/levels includes it.
#include "src/levels/LevelBuilder.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
struct Vertex3D;
} // namespace engine

struct WallStrip;

namespace level_detail {

constexpr float kT = TileMap::kTileSize;
constexpr float kH = TileMap::kWallHeight;

/// Passage direction through tile (i, j): +z when its north and south are open, else +x.
bool PassageAlongZ(const TileMap& m, int i, int j);
/// Yaw (degrees) that turns local +z onto the world direction (dx, dz), axis-aligned.
float YawOf(int dx, int dz);
/// Appends a vertical face of school wall from floor point `a` to `b` (world units; `a` on the left
/// as seen from the front), y0 to y1 high, with vertices relative to `origin`. Every piece of wall
/// maps the same way, v = (kH - y) / kH and u = (world position along the face) / kT, so the rail
/// band and the skirting keep one height and their pattern runs on across joins and door frames.
void AddWallFace(std::vector<engine::Vertex3D>& v, std::vector<uint32_t>& idx, engine::Vector3 origin,
                 engine::Vector3 a, engine::Vector3 b, float y0, float y1);

} // namespace level_detail

/// One build: what it makes goes under `root`, counts go to the owner's stats.
struct LevelBuilder::Impl {
    Impl(LevelBuilder& owner, engine::GeneratorContext& c, const TileMap& m, const MapTable& t)
        : b(owner), ctx(c), map(m), table(t) {}
    LevelBuilder& b;
    engine::GeneratorContext& ctx;
    const TileMap& map;
    const MapTable& table;
    engine::GameObject* root = nullptr;
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    std::set<std::string> missingTextures, missingTypes;
    /// Door tile -> the room it opens into; filled by Rooms, read by Doors.
    std::map<TileCoord, const MapRoom*> doorRoom;
    bool ok = true;
    /// Scales every lamp (the generator's "lampIntensity", default 1); 0 leaves the school unlit.
    float lampIntensity = 1;

    // Objects, materials, colliders, renderers and lamps (LevelBuilderShapes.cpp).
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent, engine::Vector3 worldPos,
                             float yaw = 0, bool isStatic = false, const std::string& id = "");
    /// A shared material showing `texture`, or a plain colour when the texture is not built.
    std::shared_ptr<engine::Material> Mat(const std::string& texture, engine::Color fallback,
                                          bool cutout = false);
    void Box(engine::GameObject* go, engine::Vector3 size, engine::Vector3 center, bool trigger,
             bool enabled = true);
    void MeshBoxCollider(engine::GameObject* go, engine::Vector3 size, engine::Vector3 center, bool trigger);
    engine::MeshRenderer* Shape(engine::GameObject* go, const char* shape, engine::Vector3 size,
                                engine::Vector3 center, std::shared_ptr<engine::Material> m,
                                engine::Vector2 tiling = {1, 1});
    void Custom(engine::GameObject* go, std::shared_ptr<engine::Mesh> mesh,
                std::shared_ptr<engine::Material> m);
    void PointLight(engine::GameObject* parent, engine::Vector3 pos, float range, float intensity);

    // Scene data on the parts (LevelBuilderAttach.cpp).
    /// Applies the scene's "attach" entry for `kind` (and "attachById" for `id`) to `go`.
    void Attach(const std::string& kind, engine::GameObject* go, const std::string& id,
                const std::string& owner = "");
    void ApplyAttachment(engine::GameObject* go, const nlohmann::json& attachment);
    /// Adds a component by type name (modules that may be missing from a build).
    engine::Component* ByName(engine::GameObject* go, const std::string& type,
                              const nlohmann::json& fields = nlohmann::json::object());

    // The stages, in the order Build runs them.
    void Walls(); // LevelBuilderWalls.cpp
    std::shared_ptr<engine::Material> WallMaterial(const WallStrip& s);
    void WallDecor(); // LevelBuilderDecor.cpp
    void FloorAndCeiling();
    void HallLights();
    void Rooms(); // LevelBuilderRooms.cpp
    void Doors(); // LevelBuilderDoors.cpp
    void SwingingDoors();
    void Windows(); // LevelBuilderWindows.cpp
    void Exits();   // LevelBuilderExits.cpp
    void Zones();   // LevelBuilderRooms.cpp
    void Markers(); // LevelBuilderExits.cpp

    /// After everything it keeps clear of (LevelBuilderFurniture.cpp).
    void Furniture();
    /// Last: the floor under every tile, for the footsteps and the room tone (LevelBuilderFloorMap.cpp).
    void FloorMap();
};
