/*
 * Keeps the results of earlier runs in memory and moves them to and from a JSON file. Load comes
 * first, lookups and new records follow, and Save writes the whole map back, including records the
 * run did not touch.
 */
#include "Cache.h"

namespace assetgen {

void BuildCache::Load(const fs::path& file) {
    records_.clear();
    std::string text;
    if (!ReadFile(file, text)) return;
    // With exceptions turned off, bad JSON gives a discarded value, which fails the object test
    // below.
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object() || doc.value("version", 0) != 1 || !doc.contains("assets") ||
        !doc["assets"].is_object()) {
        std::fprintf(stderr, "assetgen: warning: %s is damaged, rebuilding everything\n",
                     file.string().c_str());
        return;
    }
    for (auto& [name, r] : doc["assets"].items()) {
        // Skipping a bad record costs only a rebuild of that one asset.
        if (!r.is_object() || !r.contains("hash") || !r["hash"].is_string()) continue;
        CacheRecord rec;
        rec.hash = r["hash"];
        rec.entry = r.value("entry", json::object());
        for (const json& f : r.value("files", json::array()))
            if (f.is_string()) rec.files.push_back(f);
        records_[name] = std::move(rec);
    }
}

Status BuildCache::Save(const fs::path& file) const {
    json doc = {{"version", 1}, {"assets", json::object()}};
    for (const auto& [name, r] : records_)
        doc["assets"][name] = {{"hash", r.hash}, {"entry", r.entry}, {"files", r.files}};
    std::string text = doc.dump(1);
    return WriteFileAtomic(file, text.data(), text.size());
}

// Checks that the files exist, not what they contain. The pointer leads into the map, so use it
// before the record is replaced.
const CacheRecord* BuildCache::Current(const std::string& name, const std::string& hash,
                                       const fs::path& outDir) const {
    auto it = records_.find(name);
    if (it == records_.end() || it->second.hash != hash) return nullptr;
    std::error_code ec;
    for (const std::string& f : it->second.files)
        if (!fs::exists(outDir / f, ec)) return nullptr;
    return &it->second;
}

} // namespace assetgen
