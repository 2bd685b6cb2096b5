#pragma once
// The side table of a tile map: rooms, exits, Crafters' zones, markers by name and hand-placed
// furniture, read from JSON.
#include "engine/core/Math.h"
#include "src/levels/TileMap.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct MapRoom {
    std::string id;
    std::string name;
    std::string kind; ///< "classroom", "cafeteria", "office", "faculty", "closet"
    TileCoord tile;   ///< any tile inside the room
    /// The wall the room faces ("north", "south", "east", "west"): a classroom's chalkboard and
    /// teacher's desk; empty: the wall opposite its door (see RoomFront).
    std::string front;
    /// Furniture layout ("classroom-rows", "cafeteria", "faculty", "office", "closet", "none");
    /// empty: the one of its kind.
    std::string furniture;
};

/// A piece of furniture placed by hand: against the `against` wall of `tile`, `count` wide
/// (lockers side by side), in colour `variant` ("blue", "red", "green", "yellow"; empty: blue).
struct MapPiece {
    std::string piece; ///< "lockers", "fountain", "bench", "shelf", "cabinet"
    TileCoord tile;
    std::string against;
    int count = 1;
    std::string variant;
};

struct MapExit {
    std::string id;
    std::string name;
    TileCoord tile; ///< the exit doorway
    int entranceID = 0;
};

struct MapZone {
    std::string id;
    TileRect tiles;
    TileCoord go;
    TileCoord flee;
};

struct MapMarker {
    std::string kind; ///< "wander", "notebook", "pickup", "machine", "home"
    std::string id;
    std::string name;    ///< object name (pickups and machines); empty for plain markers
    engine::Vector3 pos; ///< world position
    float yaw = 0;       ///< degrees about +y
    std::string against; ///< "north", "south", "east", "west": the wall it stands against
    std::string sprite;  ///< texture shown on its face
};

struct MapTable {
    std::string gridFile;
    std::vector<MapRoom> rooms;
    std::vector<MapExit> exits;
    std::vector<MapZone> zones;
    std::vector<MapMarker> markers;
    std::vector<MapPiece> furniture;

    /// Fills the table from JSON; every unusable entry is skipped and described in `errors`.
    void Read(const nlohmann::json& doc, std::vector<std::string>& errors);
    /// Appends the hand-placed pieces of `list`; every unusable entry is skipped and described.
    void ReadFurniture(const nlohmann::json& list, std::vector<std::string>& errors);
    /// Markers of one kind, in file order.
    std::vector<const MapMarker*> OfKind(const std::string& kind) const;
    /// The marker with this id, or null.
    const MapMarker* Find(const std::string& id) const;
};
