/*
 * Resolves asset names to loaded objects through one process-wide store of manifest entries and
 * cached results. LoadManifest or Add fills the entries, RegisterLoader supplies a type-erased
 * loader per class, and Load goes through LoadErased, which tries the cache, then the entry, then
 * the loader. A class needs its loader registered before its first Load.
 */
#include "engine/core/Assets.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <fstream>
#include <map>

namespace engine {
namespace {
struct Store {
    std::string folder;
    std::unordered_map<std::string, AssetInfo> entries;
    // Keyed by type as well as name, so one name can be loaded as two classes and the static cast
    // in Load gets back the type its loader made.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::mutex mutex;
};
Store& S() {
    static Store s;
    return s;
}
} // namespace

// Created on first use, so loaders can be registered during static initialisation.
std::unordered_map<std::type_index, Assets::ErasedLoader>& Assets::Loaders() {
    static std::unordered_map<std::type_index, ErasedLoader> l;
    return l;
}

bool Assets::LoadManifest(const std::string& dir) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    const std::string path = dir + "/manifest.json";
    std::ifstream in(path);
    if (!in) {
        Log::Error("Asset manifest " + path + " is missing: build the assets (./play or ninja -C build).");
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("assets") || !j["assets"].is_object()) {
        Log::Error("Asset manifest " + path + " is damaged: rebuild the assets.");
        return false;
    }
    // Old entries are dropped only past the checks, so a failed load keeps the previous manifest.
    s.folder = dir;
    s.entries.clear();
    s.cache.clear();
    for (auto& [name, e] : j["assets"].items()) {
        if (!e.is_object()) continue;
        AssetInfo info;
        info.name = name;
        const JsonWhere where{path, "assets/" + name};
        info.type = JsonGet(e, "type", "", where);
        info.path = dir + "/" + JsonGet(e, "file", "", where);
        info.extra = e;
        s.entries[name] = std::move(info);
    }
    return true;
}

const std::string& Assets::folder() { return S().folder; }

const AssetInfo* Assets::Find(const std::string& name) {
    auto& e = S().entries;
    auto it = e.find(name);
    return it == e.end() ? nullptr : &it->second;
}

void Assets::Add(const AssetInfo& info) {
    std::lock_guard lock(S().mutex);
    S().entries[info.name] = info;
    // The replaced asset may be cached under several types, so the match is on the name alone.
    for (auto it = S().cache.begin(); it != S().cache.end();)
        it = it->first.second == info.name ? S().cache.erase(it) : std::next(it);
}

void Assets::Clear() {
    std::lock_guard lock(S().mutex);
    S().entries.clear();
    S().cache.clear();
    S().folder.clear();
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, const std::string& name,
                                         const char* typeName) {
    Store& s = S();
    const auto key = std::make_pair(type, name);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    const AssetInfo* info = Find(name);
    if (!info) {
        Log::Error(std::string("Asset \"") + name + "\" (" + typeName +
                   ") is not in the asset manifest: add it to content/ or fix the name.");
        return nullptr;
    }
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        Log::Error(std::string("No loader for ") + typeName + " assets; \"" + name + "\" stays empty.");
        return nullptr;
    }
    std::shared_ptr<void> a = lit->second(*info);
    if (!a) Log::Error("Asset \"" + name + "\" could not be loaded from " + info->path + ".");
    // A null result is cached too, so a failing file is tried and logged once until its cache
    // entry is dropped; the two early returns above cache nothing.
    s.cache[key] = a;
    return a;
}

} // namespace engine
