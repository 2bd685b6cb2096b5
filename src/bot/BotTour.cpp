#include "src/bot/BotTour.h"

#include <algorithm>

namespace {

// Cost of a missing path between two reachable spots: longer than any real walk in a school.
constexpr float kDetour = 1e6f;
// Bounds the improvement passes; a school's few dozen spots settle in a handful.
constexpr int kMaxPasses = 50;

// Costs asked once each, start row first.
class CostTable {
public:
    CostTable(int n, const TourCost& cost)
        : n_(n), cost_(cost), table_(static_cast<size_t>((n + 1) * n), kUnasked) {}

    float operator()(int from, int to) {
        float& c = table_[static_cast<size_t>((from + 1) * n_ + to)];
        if (c == kUnasked) {
            c = from == to ? 0.0f : cost_(from, to);
            if (c < 0 && from != kTourStart) c = kDetour;
        }
        return c;
    }

private:
    static constexpr float kUnasked = -2e9f;
    int n_;
    const TourCost& cost_;
    std::vector<float> table_;
};

float Length(const std::vector<int>& order, CostTable& d) {
    float len = 0;
    int prev = kTourStart;
    for (int s : order) {
        len += d(prev, s);
        prev = s;
    }
    return len;
}

} // namespace

TourPlan PlanTour(int spots, const TourCost& cost) {
    TourPlan plan;
    if (spots <= 0) return plan;
    CostTable d(spots, cost);
    std::vector<int> open;
    for (int s = 0; s < spots; ++s) {
        if (d(kTourStart, s) < 0)
            plan.unreachable.push_back(s);
        else
            open.push_back(s);
    }

    // Nearest first: a cheap order that an explorer would walk too.
    int at = kTourStart;
    while (!open.empty()) {
        auto best = open.begin();
        for (auto it = open.begin(); it != open.end(); ++it)
            if (d(at, *it) < d(at, *best)) best = it;
        at = *best;
        plan.order.push_back(at);
        open.erase(best);
    }

    // Reversing a stretch undoes the nearest-first order's crossings; whole lengths are compared,
    // since paths around doors need not cost the same both ways.
    float length = Length(plan.order, d);
    const size_t m = plan.order.size();
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool improved = false;
        for (size_t i = 0; i + 1 < m; ++i)
            for (size_t k = i + 1; k < m; ++k) {
                std::reverse(plan.order.begin() + static_cast<long>(i),
                             plan.order.begin() + static_cast<long>(k) + 1);
                const float l = Length(plan.order, d);
                if (l + 1e-3f < length) {
                    length = l;
                    improved = true;
                } else {
                    std::reverse(plan.order.begin() + static_cast<long>(i),
                                 plan.order.begin() + static_cast<long>(k) + 1);
                }
            }
        if (!improved) break;
    }
    plan.length = length;
    return plan;
}
