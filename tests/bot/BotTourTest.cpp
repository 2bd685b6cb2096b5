// The tour's order without a scene: spots on a floor, straight-line costs, some walled off.
#include "src/bot/BotTour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

struct Floor {
    float startX = 0, startZ = 0;
    std::vector<std::pair<float, float>> spots;
    std::set<int> walledOff;            // no path to or from these
    std::set<std::pair<int, int>> cuts; // no path between these two (either way)
    int asked = 0;
    std::set<std::pair<int, int>> seen;
    bool askedTwice = false;

    float operator()(int a, int b) {
        ++asked;
        if (!seen.insert({a, b}).second) askedTwice = true;
        if (walledOff.count(b) || walledOff.count(a) || cuts.count({a, b}) || cuts.count({b, a})) return -1;
        const float ax = a == kTourStart ? startX : spots[static_cast<size_t>(a)].first;
        const float az = a == kTourStart ? startZ : spots[static_cast<size_t>(a)].second;
        return std::hypot(spots[static_cast<size_t>(b)].first - ax,
                          spots[static_cast<size_t>(b)].second - az);
    }
};

TourPlan Plan(Floor& f) {
    return PlanTour(static_cast<int>(f.spots.size()), [&f](int a, int b) { return f(a, b); });
}

} // namespace

TEST(BotTour, EveryReachableSpotOnceAndTheRestListed) {
    struct Case {
        const char* what;
        Floor floor;
        size_t expectInTour;
    };
    Floor grid;
    for (int x = 0; x < 7; ++x)
        for (int z = 0; z < 6; ++z) grid.spots.push_back({x * 10.0f, z * 10.0f});
    Floor gridWalled = grid;
    gridWalled.walledOff = {3, 17, 40};
    Floor cut = grid;
    cut.cuts = {{0, 1}, {5, 6}, {12, 13}};
    Floor allWalled;
    allWalled.spots = {{5, 0}, {0, 5}};
    allWalled.walledOff = {0, 1};
    Case cases[] = {
        {"a school-sized grid", grid, 42},
        {"three spots walled off", gridWalled, 39},
        {"paths cut between reachable spots", cut, 42},
        {"nothing reachable", allWalled, 0},
        {"no spots", Floor{}, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TourPlan p = Plan(c.floor);
        EXPECT_EQ(p.order.size(), c.expectInTour);
        std::set<int> in(p.order.begin(), p.order.end());
        EXPECT_EQ(in.size(), p.order.size()) << "a spot appears twice";
        EXPECT_EQ(p.unreachable, std::vector<int>(c.floor.walledOff.begin(), c.floor.walledOff.end()));
        for (int s : p.unreachable) EXPECT_EQ(in.count(s), 0u) << s;
        EXPECT_EQ(in.size() + p.unreachable.size(), c.floor.spots.size());
        EXPECT_FALSE(c.floor.askedTwice);
        const size_t n = c.floor.spots.size();
        EXPECT_LE(static_cast<size_t>(c.floor.asked), (n + 1) * n);
        if (!c.floor.cuts.empty()) {
            // A cut path is a long detour, taken only when nothing else is left.
            for (size_t i = 1; i < p.order.size(); ++i)
                EXPECT_EQ(c.floor.cuts.count({p.order[i - 1], p.order[i]}) +
                              c.floor.cuts.count({p.order[i], p.order[i - 1]}),
                          0u);
        }
    }
}

TEST(BotTour, UndoesTheZigzagOfNearestFirst) {
    // On a line from 0: nearest first walks 1, -2, 3, -4 (16 units); one side then the other is 10.
    Floor f;
    f.spots = {{1, 0}, {-2, 0}, {3, 0}, {-4, 0}};
    const TourPlan p = Plan(f);
    EXPECT_EQ(p.order, (std::vector<int>{0, 2, 1, 3}));
    EXPECT_NEAR(p.length, 10.0f, 1e-4f);
}

TEST(BotTour, AGridIsWalkedWithoutLongJumps) {
    // Nearest first alone leaves stragglers that cost long walks back; the improved walk over a
    // 7 x 6 grid of 10-unit steps from a corner stays close to the 41 steps of a snake.
    Floor f;
    for (int x = 0; x < 7; ++x)
        for (int z = 0; z < 6; ++z) f.spots.push_back({x * 10.0f, z * 10.0f});
    f.startX = -10;
    const TourPlan p = Plan(f);
    ASSERT_EQ(p.order.size(), 42u);
    EXPECT_LE(p.length, 10.0f + 41 * 10.0f * 1.1f);
    float sum = 0;
    int prev = kTourStart;
    Floor measure = f;
    for (int s : p.order) sum += measure(prev, s), prev = s;
    EXPECT_NEAR(p.length, sum, 1e-2f);
}
