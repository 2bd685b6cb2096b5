#pragma once
// Pieces of the fly-through benchmark that need no scene: the tour order of the spots it visits,
// the even steps of the camera along the walked path, and the frame-time summary it reports.
#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

namespace engine {

/// The visiting order of `spots` from `start`: each next one is the nearest (straight line) of
/// those not yet visited. Indices into `spots`; empty for no spots.
std::vector<size_t> NearestTour(const Vector3& start, const std::vector<Vector3>& spots);

/// Points `step` units apart (along the line) on the polyline `corners`, the first corner first and
/// the last one last; a single corner gives itself, none gives none. `step` above 0.
std::vector<Vector3> Resample(const std::vector<Vector3>& corners, float step);

/// Frame times in seconds summed up; all zero for no frames.
struct FrameTimeStats {
    size_t frames = 0;
    double median = 0; ///< seconds
    double p95 = 0;    ///< seconds; 95 % of the frames took this long or less
    double worst = 0;  ///< seconds
    double mean = 0;   ///< seconds
};

/// Median, 95th percentile (nearest rank), worst and mean of `seconds`.
FrameTimeStats Summarize(std::vector<double> seconds);

} // namespace engine
