/*
 * Works out where a fly-through camera goes and how its frame times are summed up. NearestTour
 * orders the spots, Resample turns a line of corners into evenly spaced points, and Summarize
 * boils measured times down to a few figures. The three share no state and don't call one another.
 */
#include "engine/app/FlyPath.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

std::vector<size_t> NearestTour(const Vector3& start, const std::vector<Vector3>& spots) {
    std::vector<size_t> order;
    std::vector<bool> used(spots.size(), false);
    Vector3 at = start;
    for (size_t n = 0; n < spots.size(); ++n) {
        size_t best = spots.size();
        float bestD = 0;
        for (size_t i = 0; i < spots.size(); ++i) {
            if (used[i]) continue;
            const float d = glm::distance(at, spots[i]);
            // While best is still spots.size(), nothing is chosen yet; the strict < keeps the
            // lower index on a tie.
            if (best == spots.size() || d < bestD) best = i, bestD = d;
        }
        used[best] = true;
        order.push_back(best);
        at = spots[best];
    }
    return order;
}

std::vector<Vector3> Resample(const std::vector<Vector3>& corners, float step) {
    VORTELAK_ASSERT(step > 0, "the fly-through's step must be above 0");
    std::vector<Vector3> out;
    if (corners.empty()) return out;
    out.push_back(corners.front());
    float carried = 0; // distance walked since the last point put out
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1], b = corners[i];
        const float len = glm::distance(a, b);
        // Repeated corners add no length, and t / len below must not divide by zero.
        if (len <= 0) continue;
        // The next point lies `step - carried` into this segment, then every `step` after it.
        float t = step - carried;
        while (t <= len) {
            out.push_back(a + (b - a) * (t / len));
            t += step;
        }
        // t - step is where the last point fell. With step 4, a first segment of length 10 gets
        // points at 4 and 8 and carries 2, so the next point lies 2 into the following segment.
        carried = len - (t - step);
    }
    if (glm::distance(out.back(), corners.back()) > 1e-4f) out.push_back(corners.back());
    return out;
}

FrameTimeStats Summarize(std::vector<double> seconds) {
    FrameTimeStats s;
    if (seconds.empty()) return s;
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    s.frames = n;
    s.median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n)));
    // The rank counts from 1: 20 frames give rank 19, which is index 18.
    s.p95 = seconds[std::max<size_t>(rank, 1) - 1];
    s.worst = seconds.back();
    s.mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / static_cast<double>(n);
    return s;
}

} // namespace engine
