#pragma once
// Reading the asset descriptions in content/ into build jobs.
#include "Common.h"

namespace assetgen {

/// Collects every asset job from the content folder. Damaged files are listed in `errors` (one line
/// per file, naming it and what to fix) and their assets are skipped.
std::vector<AssetJob> CollectJobs(const BuildContext& ctx, std::vector<std::string>& errors);

} // namespace assetgen
