#pragma once
// Per-asset record of the input hash that produced each output, so unchanged assets are skipped.
#include "Common.h"

#include <map>

namespace assetgen {

struct CacheRecord {
    std::string hash;
    json entry;
    std::vector<std::string> files;
};

class BuildCache {
public:
    /// Loads the cache file; a missing or damaged one starts empty (everything rebuilds).
    void Load(const fs::path& file);
    /// Writes the cache file atomically.
    Status Save(const fs::path& file) const;
    /// The record for an asset if its hash matches and all its files exist under outDir.
    const CacheRecord* Current(const std::string& name, const std::string& hash,
                               const fs::path& outDir) const;
    void Put(const std::string& name, CacheRecord rec) { records_[name] = std::move(rec); }

private:
    std::map<std::string, CacheRecord> records_;
};

} // namespace assetgen
