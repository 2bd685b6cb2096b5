#include "src/levels/MapTable.h"

namespace {
bool ReadTile(const nlohmann::json& j, TileCoord& t) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        return false;
    t = {j[0].get<int>(), j[1].get<int>()};
    return true;
}
std::string Where(const char* section, size_t n, const nlohmann::json& e) {
    return std::string(section) + "[" + std::to_string(n) + "] " + e.dump();
}
} // namespace

void MapTable::Read(const nlohmann::json& doc, std::vector<std::string>& errors) {
    *this = MapTable{};
    if (!doc.is_object()) {
        errors.push_back("the side table must be a JSON object");
        return;
    }
    gridFile = doc.value("map", std::string());
    auto list = [&](const char* key) -> const nlohmann::json& {
        static const nlohmann::json empty = nlohmann::json::array();
        return doc.contains(key) && doc[key].is_array() ? doc[key] : empty;
    };
    size_t n = 0;
    for (const auto& e : list("rooms")) {
        MapRoom r;
        if (!e.is_object() || !ReadTile(e.value("tile", nlohmann::json()), r.tile) || !e.contains("id")) {
            errors.push_back(Where("rooms", n++, e) + " needs \"id\" and \"tile\": [i, j]");
            continue;
        }
        r.id = e.value("id", "");
        r.name = e.value("name", r.id);
        r.kind = e.value("kind", "classroom");
        rooms.push_back(r);
        ++n;
    }
    n = 0;
    for (const auto& e : list("exits")) {
        MapExit x;
        if (!e.is_object() || !ReadTile(e.value("tile", nlohmann::json()), x.tile) || !e.contains("id")) {
            errors.push_back(Where("exits", n++, e) + " needs \"id\" and \"tile\": [i, j]");
            continue;
        }
        x.id = e.value("id", "");
        x.name = e.value("name", x.id);
        x.entranceID = e.value("entranceID", static_cast<int>(exits.size()));
        exits.push_back(x);
        ++n;
    }
    n = 0;
    for (const auto& e : list("crafters")) {
        MapZone z;
        TileCoord a, b;
        if (!e.is_object() || !ReadTile(e.value("from", nlohmann::json()), a) ||
            !ReadTile(e.value("to", nlohmann::json()), b) ||
            !ReadTile(e.value("go", nlohmann::json()), z.go) ||
            !ReadTile(e.value("flee", nlohmann::json()), z.flee)) {
            errors.push_back(Where("crafters", n++, e) +
                             " needs \"from\", \"to\", \"go\" and \"flee\" tiles");
            continue;
        }
        z.id = e.value("id", "crafters_zone_" + std::to_string(zones.size()));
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
        m.kind = e.value("kind", "home");
        m.id = e["id"].get<std::string>();
        m.name = e.value("name", std::string());
        m.yaw = e.value("yaw", 0.0f);
        m.against = e.value("against", std::string());
        m.sprite = e.value("sprite", std::string());
        TileCoord t;
        if (e.contains("pos") && e["pos"].is_array() && e["pos"].size() == 3 && e["pos"][0].is_number() &&
            e["pos"][1].is_number() && e["pos"][2].is_number()) {
            m.pos = {e["pos"][0].get<float>(), e["pos"][1].get<float>(), e["pos"][2].get<float>()};
        } else if (ReadTile(e.value("tile", nlohmann::json()), t)) {
            m.pos = TileMap::Center(t.i, t.j, e.value("y", 0.0f));
        } else {
            errors.push_back(Where("markers", n++, e) + " needs \"tile\": [i, j] or \"pos\": [x, y, z]");
            continue;
        }
        markers.push_back(m);
        ++n;
    }
}

std::vector<const MapMarker*> MapTable::OfKind(const std::string& kind) const {
    std::vector<const MapMarker*> out;
    for (const auto& m : markers)
        if (m.kind == kind) out.push_back(&m);
    return out;
}

const MapMarker* MapTable::Find(const std::string& id) const {
    for (const auto& m : markers)
        if (m.id == id) return &m;
    return nullptr;
}
