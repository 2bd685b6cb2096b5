#pragma once
// The order in which the bot walks the school's spots: nearest spot first from the start, then
// stretches of the order reversed (2-opt) while that shortens the whole walk. Spots with no path
// from the start are left out and listed, so the caller can try them again once doors open.
#include <functional>
#include <vector>

/// Stands for the start in a tour's cost function.
inline constexpr int kTourStart = -1;

struct TourPlan {
    /// Spot indices in walking order, each once.
    std::vector<int> order;
    /// Spots with no path from the start, in index order.
    std::vector<int> unreachable;
    /// Units from the start through every spot of `order`.
    float length = 0;
};

/// Path length in units from spot `from` (or kTourStart) to spot `to`; negative when there is no path.
using TourCost = std::function<float(int from, int to)>;

/// Plans a walk over spots 0 .. `spots` - 1 from the start; `spots` may be 0. Each cost is asked
/// for at most once. A missing path between two spots that both have one from the start counts as
/// a long detour rather than a reason to drop either.
TourPlan PlanTour(int spots, const TourCost& cost);
