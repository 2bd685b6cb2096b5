/*
 * Turns the JSON side table of a school map into typed lists of rooms, exits, crafters zones,
 * markers and furniture, which the level builder then places on the tile grid. Read takes the
 * sections one after another and hands the furniture to ReadFurniture. An entry that fails its
 * checks is dropped with a message in the caller's error list, and reading goes on with the next
 * one. The two marker lookups search the finished list and hand out pointers into it.
 */
#include "src/levels/MapTable.h"

#include "engine/core/JsonRead.h"

#include <cstdlib>

namespace {
// The range check comes after the assignment, so a false result can leave rejected coordinates in
// `t`; callers must drop it then. Widening to long long first keeps the absolute value defined
// even for the smallest int.
bool ReadTile(const nlohmann::json& j, TileCoord& t) {
    if (!j.is_array() || j.size() != 2 || !engine::JsonIs<int>(j[0]) || !engine::JsonIs<int>(j[1]))
        return false;
    t = {j[0].get<int>(), j[1].get<int>()};
    // Farther out no map reaches, and spans between such tiles would overflow.
    return std::llabs(static_cast<long long>(t.i)) <= TileMap::kMaxCoordinate &&
           std::llabs(static_cast<long long>(t.j)) <= TileMap::kMaxCoordinate;
}
// `n` is the entry's position in the document, counted from 0, so the message leads to the right
// element.
std::string Where(const char* section, size_t n, const nlohmann::json& e) {
    return std::string(section) + "[" + std::to_string(n) + "] " + engine::JsonBrief(e);
}
// A tile pair under `key`, or nothing (no throw) when the entry is no object or lacks it.
nlohmann::json TileAt(const nlohmann::json& e, const char* key) {
    // The null value returned for a missing key is no array, so ReadTile turns it down and callers
    // need no check of their own.
    return e.is_object() && e.contains(key) ? e[key] : nlohmann::json();
}
} // namespace

// Earlier contents are thrown away first, even when `doc` turns out unusable, while `errors` is
// only appended to.
void MapTable::Read(const nlohmann::json& doc, std::vector<std::string>& errors) {
    *this = MapTable{};
    if (!doc.is_object()) {
        errors.push_back("the side table must be a JSON object");
        return;
    }
    using engine::JsonGet;
    const engine::JsonWhere top{"map side table", ""};
    gridFile = JsonGet(doc, "map", "", top);
    // A section that is missing or no array counts as empty, without an error. The fallback is
    // static because the lambda returns a reference that must outlive the call.
    auto list = [&](const char* key) -> const nlohmann::json& {
        static const nlohmann::json empty = nlohmann::json::array();
        return doc.contains(key) && doc[key].is_array() ? doc[key] : empty;
    };
    size_t n = 0;
    for (const auto& e : list("rooms")) {
        MapRoom r;
        const engine::JsonWhere at{"map side table", "rooms[" + std::to_string(n) + "]"};
        // The tile test runs first and fails for anything but an object, so JsonRead sees only
        // objects. `n` advances for dropped entries too, which keeps it equal to the document
        // index.
        if (!ReadTile(TileAt(e, "tile"), r.tile) || !engine::JsonRead(e, "id", r.id, at)) {
            errors.push_back(Where("rooms", n++, e) + " needs \"id\" and \"tile\": [i, j]");
            continue;
        }
        r.name = JsonGet(e, "name", r.id, at);
        r.kind = JsonGet(e, "kind", "classroom", at);
        r.front = JsonGet(e, "front", "", at);
        if (!r.front.empty() && r.front != "north" && r.front != "south" && r.front != "east" &&
            r.front != "west") {
            // No increment here: the room is kept, and the end of the loop counts it.
            errors.push_back(Where("rooms", n, e) +
                             " has \"front\" other than north, south, east or west; the wall opposite "
                             "its door is used");
            r.front.clear();
        }
        r.furniture = JsonGet(e, "furniture", "", at);
        rooms.push_back(r);
        ++n;
    }
    n = 0;
    for (const auto& e : list("exits")) {
        MapExit x;
        const engine::JsonWhere at{"map side table", "exits[" + std::to_string(n) + "]"};
        if (!ReadTile(TileAt(e, "tile"), x.tile) || !engine::JsonRead(e, "id", x.id, at)) {
            errors.push_back(Where("exits", n++, e) + " needs \"id\" and \"tile\": [i, j]");
            continue;
        }
        x.name = JsonGet(e, "name", x.id, at);
        // The default is the number of exits kept so far: if exits[0] is dropped, exits[1] gets 0.
        x.entranceID = JsonGet(e, "entranceID", static_cast<int>(exits.size()), at);
        exits.push_back(x);
        ++n;
    }
    n = 0;
    for (const auto& e : list("crafters")) {
        MapZone z;
        TileCoord a, b;
        if (!ReadTile(TileAt(e, "from"), a) || !ReadTile(TileAt(e, "to"), b) ||
            !ReadTile(TileAt(e, "go"), z.go) || !ReadTile(TileAt(e, "flee"), z.flee)) {
            errors.push_back(Where("crafters", n++, e) +
                             " needs \"from\", \"to\", \"go\" and \"flee\" tiles");
            continue;
        }
        z.id = JsonGet(e, "id", "crafters_zone_" + std::to_string(zones.size()),
                       engine::JsonWhere{"map side table", "crafters[" + std::to_string(n) + "]"});
        // The two corners may come in any order: from [5, 2] to [3, 7] covers i 3 to 5 and j 2 to
        // 7, both ends included.
        z.tiles = {std::min(a.i, b.i), std::min(a.j, b.j), std::max(a.i, b.i), std::max(a.j, b.j)};
        zones.push_back(z);
        ++n;
    }
    n = 0;
    for (const auto& e : list("markers")) {
        MapMarker m;
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) {
            errors.push_back(Where("markers", n++, e) + " needs an \"id\"");
            continue;
        }
        m.id = e["id"].get<std::string>();
        // The id is checked by hand above so that later messages can name the marker by it instead
        // of by index.
        const engine::JsonWhere at{"map side table", "markers/" + m.id};
        m.kind = JsonGet(e, "kind", "home", at);
        m.name = JsonGet(e, "name", "", at);
        m.yaw = JsonGet(e, "yaw", 0.0f, at);
        m.against = JsonGet(e, "against", "", at);
        m.sprite = JsonGet(e, "sprite", "", at);
        TileCoord t;
        // A well-formed "pos" wins over "tile", and "y" is then ignored; a malformed one falls
        // back to the tile.
        if (e.contains("pos") && e["pos"].is_array() && e["pos"].size() == 3 &&
            engine::JsonIs<float>(e["pos"][0]) && engine::JsonIs<float>(e["pos"][1]) &&
            engine::JsonIs<float>(e["pos"][2])) {
            m.pos = {e["pos"][0].get<float>(), e["pos"][1].get<float>(), e["pos"][2].get<float>()};
        } else if (ReadTile(TileAt(e, "tile"), t)) {
            m.pos = TileMap::Center(t.i, t.j, JsonGet(e, "y", 0.0f, at));
        } else {
            errors.push_back(Where("markers", n++, e) + " needs \"tile\": [i, j] or \"pos\": [x, y, z]");
            continue;
        }
        markers.push_back(m);
        ++n;
    }
    ReadFurniture(list("furniture"), errors);
}

void MapTable::ReadFurniture(const nlohmann::json& list, std::vector<std::string>& errors) {
    size_t n = 0;
    for (const auto& e : list) {
        MapPiece p;
        const engine::JsonWhere at{"map side table", "furniture[" + std::to_string(n) + "]"};
        const bool sideOk = e.is_object() && e.contains("against") && e["against"].is_string() &&
                            (e["against"] == "north" || e["against"] == "south" || e["against"] == "east" ||
                             e["against"] == "west");
        // `sideOk` also proves that `e` is an object, so it has to stand before the lookups of
        // "piece".
        if (!ReadTile(TileAt(e, "tile"), p.tile) || !sideOk || !e.contains("piece") ||
            !e["piece"].is_string()) {
            errors.push_back(
                Where("furniture", n++, e) +
                " needs \"piece\", \"tile\": [i, j] and \"against\": north, south, east or west");
            continue;
        }
        p.piece = e["piece"].get<std::string>();
        p.against = e["against"].get<std::string>();
        p.variant = engine::JsonGet(e, "variant", "", at);
        p.count = engine::JsonGet(e, "count", 1, at);
        // A hall tile holds at most five lockers side by side.
        if (p.count < 1 || p.count > 5) {
            errors.push_back(Where("furniture", n++, e) + " has a \"count\" outside 1 to 5");
            continue;
        }
        furniture.push_back(p);
        ++n;
    }
}

// The pointers, in document order, stay valid only until `markers` changes, for instance through
// another Read.
std::vector<const MapMarker*> MapTable::OfKind(const std::string& kind) const {
    std::vector<const MapMarker*> out;
    for (const auto& m : markers)
        if (m.kind == kind) out.push_back(&m);
    return out;
}

// Read accepts repeated ids, and the first marker in document order wins; null means there is
// none.
const MapMarker* MapTable::Find(const std::string& id) const {
    for (const auto& m : markers)
        if (m.id == id) return &m;
    return nullptr;
}
