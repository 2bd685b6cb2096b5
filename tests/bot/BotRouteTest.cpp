// Headings, the corner list, the running rule and the stuck watch, without a scene.
#include "src/bot/BotRoute.h"

#include <gtest/gtest.h>

using engine::Vector3;

TEST(BotMath, HeadingsFollowTheLeftHandedFloor) {
    struct Case {
        Vector3 dir;
        float yaw;
    };
    const Case cases[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, -90}, {{1, 5, 1}, 45}};
    for (const Case& c : cases) EXPECT_NEAR(BotMath::YawOf(c.dir), c.yaw, 1e-3f) << c.dir.x << "," << c.dir.z;
}

TEST(BotMath, TurnsTakeTheShortWayRound) {
    struct Case {
        float from, to, turn;
    };
    const Case cases[] = {{0, 90, 90},   {90, 0, -90},   {170, -170, 20}, {-170, 170, -20},
                          {0, 180, 180}, {0, -180, 180}, {350, 10, 20},   {720, 45, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(BotMath::DeltaYaw(c.from, c.to), c.turn, 1e-3f) << c.from << "->" << c.to;
}

TEST(BotPath, InnerCornersMoveToTheOutsideOfTheBend) {
    // East, then north: the wall corner it rounds lies to the north-west of the bend.
    BotPath p;
    ASSERT_TRUE(p.Set({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 1.5f));
    const Vector3 c = p.corners()[1];
    EXPECT_GT(c.x, 10.5f);
    EXPECT_LT(c.z, -0.5f);
    EXPECT_LE(std::hypot(c.x - 10, c.z), 1.5f + 1e-4f);
    // Ends stay where they are; a straight line keeps its middle corner.
    EXPECT_EQ(p.corners()[0], Vector3(0, 0, 0));
    EXPECT_EQ(p.corners()[2], Vector3(10, 0, 10));
    BotPath straight;
    straight.Set({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 1.5f);
    EXPECT_NEAR(straight.corners()[1].z, 0, 1e-4f);
}

TEST(BotPath, AdvancesPastCornersInReachAndMeasuresWhatIsLeft) {
    BotPath p;
    EXPECT_FALSE(p.Set({}, 1));
    p.Set({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 0);
    EXPECT_EQ(p.index(), 1);
    EXPECT_NEAR(p.RemainingLength({0, 0, 0}), 20, 1e-4f);
    p.Advance({5, 4, 0}, 2); // y does not count
    EXPECT_EQ(p.index(), 1);
    p.Advance({9, 0, 0}, 2);
    EXPECT_EQ(p.index(), 2);
    EXPECT_EQ(p.current(), Vector3(10, 0, 10));
    p.Advance({10, 0, 10}, 2); // the last corner stays the aim
    EXPECT_EQ(p.index(), 2);
    EXPECT_NEAR(p.RemainingLength({10, 0, 5}), 5, 1e-4f);
}

TEST(RunGate, StopsWhenLowAndWaitsForStaminaToComeBack) {
    RunGate g;
    g.stopBelow = 10;
    g.startAbove = 50;
    struct Step {
        float stamina;
        bool run;
    };
    const Step steps[] = {{100, true}, {30, true}, {9, false}, {-5, false},
                          {30, false}, {51, true}, {20, true}};
    for (const Step& s : steps) EXPECT_EQ(g.Update(s.stamina), s.run) << s.stamina;
}

TEST(StuckWatch, FiresAfterTheWindowWithoutProgressOnly) {
    StuckWatch w;
    w.window = 2;
    w.minProgress = 1;
    w.Reset({0, 0, 0});
    for (int i = 0; i < 19; ++i) EXPECT_FALSE(w.Update({0.5f, 0, 0}, 0.1f));
    EXPECT_TRUE(w.Update({0.5f, 0, 0}, 0.1f));
    EXPECT_FALSE(w.Update({0.5f, 0, 0}, 0.1f)); // starts over
    // Steady progress never counts as stuck.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(w.Update({0.5f + i * 0.5f, 0, 0}, 0.1f));
}
