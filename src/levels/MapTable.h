#pragma once
// The side table of a tile map: rooms, exits, Crafters' zones and markers by name, read from JSON.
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
    /// "north", "south", "east" or "west": the wall the room faces (chalkboard, desks); empty for
    /// the default, the wall opposite its door.
    std::string front;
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

    /// Fills the table from JSON; every unusable entry is skipped and described in `errors`.
    void Read(const nlohmann::json& doc, std::vector<std::string>& errors);
    /// Markers of one kind, in file order.
    std::vector<const MapMarker*> OfKind(const std::string& kind) const;
    /// The marker with this id, or null.
    const MapMarker* Find(const std::string& id) const;
};
