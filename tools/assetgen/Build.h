#pragma once
// One run of the generator: collect jobs, skip what the cache says is current, build the rest in parallel.
#include "Common.h"

namespace assetgen {

struct BuildOptions {
    std::vector<std::string> only; ///< when not empty, build just these asset names
    unsigned jobs = 0;             ///< worker threads; 0 = hardware concurrency
    bool force = false;            ///< ignore the cache
    bool quiet = false;            ///< no per-asset lines
};

struct BuildSummary {
    size_t total = 0;
    size_t rebuilt = 0;
    double seconds = 0;
    std::vector<std::string> errors;
};

/// Builds the assets of ctx.contentDir into ctx.outDir and writes manifest.json and the cache.
BuildSummary RunBuild(BuildContext ctx, const BuildOptions& options);

} // namespace assetgen
