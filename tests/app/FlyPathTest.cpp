#include "engine/app/FlyPath.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(FlyPath, TourTakesTheNearestUnvisitedSpotEachTime) {
    // From the origin: 1 is nearest, then 3 from there, then 0, while 2 lies farthest out.
    const std::vector<Vector3> spots = {{10, 0, 0}, {1, 0, 0}, {-30, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(NearestTour({0, 0, 0}, spots), (std::vector<size_t>{1, 3, 0, 2}));
    EXPECT_TRUE(NearestTour({0, 0, 0}, {}).empty());
    // Two spots in one place are both visited.
    EXPECT_EQ(NearestTour({0, 0, 0}, {{2, 0, 0}, {2, 0, 0}}).size(), 2u);
}

TEST(FlyPath, ResampleStepsEvenlyAcrossCornersAndKeepsBothEnds) {
    // An L of 3 + 4 units in steps of 2: points at 0, 2, 4 (one unit past the corner), 6, and the end.
    const std::vector<Vector3> corners = {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}};
    const auto pts = Resample(corners, 2);
    ASSERT_EQ(pts.size(), 5u);
    const Vector3 expected[] = {{0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {3, 0, 3}, {3, 0, 4}};
    for (size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(glm::distance(pts[i], expected[i]), 0, 1e-4f) << i;
    // A length that the step divides exactly does not repeat the end; repeated corners add nothing.
    EXPECT_EQ(Resample({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, 2).size(), 3u);
    EXPECT_EQ(Resample({{5, 1, 5}}, 1).size(), 1u);
    EXPECT_TRUE(Resample({}, 1).empty());
}

TEST(FlyPath, SummaryGivesMedianAndNearestRankPercentile) {
    struct Case {
        std::vector<double> times;
        double median, p95, worst;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i * 0.001); // unsorted on purpose
    const Case cases[] = {
        {{0.010}, 0.010, 0.010, 0.010},
        {{0.030, 0.010}, 0.020, 0.030, 0.030},
        {{0.010, 0.050, 0.020}, 0.020, 0.050, 0.050},
        {hundred, 0.0505, 0.095, 0.100},
    };
    for (const Case& c : cases) {
        const FrameTimeStats s = Summarize(c.times);
        EXPECT_EQ(s.frames, c.times.size());
        EXPECT_NEAR(s.median, c.median, 1e-9);
        EXPECT_NEAR(s.p95, c.p95, 1e-9);
        EXPECT_NEAR(s.worst, c.worst, 1e-9);
    }
    const FrameTimeStats none = Summarize({});
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.median, 0);
}

} // namespace
