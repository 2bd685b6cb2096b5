#pragma once
// Checking that every asset a scene or prefab names exists in the manifest.
#include "Common.h"

namespace assetgen {

struct MissingAsset {
    std::string file;
    std::string name;
};

/// Scans every .json under the folders for {"asset": "Name"} references and returns those whose
/// name is not in the manifest's "assets". Unreadable files are reported in `errors`.
std::vector<MissingAsset> FindMissingAssets(const std::vector<fs::path>& dirs, const json& manifest,
                                            std::vector<std::string>& errors);

} // namespace assetgen
