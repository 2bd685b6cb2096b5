// The frame cap's sleep requests: the wait a frame asks for, carried over late wake-ups, a long frame,
// a change of cap and no cap.
#include "engine/app/FramePacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;

TEST(FramePacer, AsksForTheRestOfTheBudget) {
    struct Case {
        int fps;
        double spent; // seconds of work in the first frame
        double sleep;
    };
    const Case cases[] = {
        {60, 0.005, 1.0 / 60 - 0.005},
        {30, 0.010, 1.0 / 30 - 0.010},
        {144, 0.001, 1.0 / 144 - 0.001},
        {240, 0.0, 1.0 / 240},
        {60, 0.020, 0.0},
        {0, 0.001, 0.0},
        {-5, 0.001, 0.0},
    };
    for (const Case& c : cases) {
        FramePacer p;
        EXPECT_NEAR(p.SleepFor(10.0, 10.0 + c.spent, c.fps), c.sleep, 1e-9) << c.fps << " fps, " << c.spent;
    }
}

TEST(FramePacer, AHeldRateStaysOnScheduleThroughLateWakeUps) {
    FramePacer p;
    const double budget = 1.0 / 60;
    double start = 0;
    double slept = p.SleepFor(start, 0.004, 60);
    EXPECT_NEAR(slept, budget - 0.004, 1e-9);
    // The sleep woke 2 ms late: the next frame asks 2 ms less, so the two frames take two budgets.
    start = 0.004 + slept + 0.002;
    slept = p.SleepFor(start, start + 0.004, 60);
    EXPECT_NEAR(start + 0.004 + slept, 2 * budget, 1e-9);
    // A hundred frames of 4 ms work, each waking 1 ms late, end within one frame of 100 budgets.
    double now = start + 0.004 + slept;
    for (int i = 0; i < 100; ++i) {
        const double s = p.SleepFor(now, now + 0.004, 60);
        EXPECT_GE(s, 0.0);
        now += 0.004 + s + 0.001;
    }
    EXPECT_NEAR(now, 102 * budget, budget);
}

TEST(FramePacer, ALongFrameOrANewCapStartsAFreshSchedule) {
    FramePacer p;
    p.SleepFor(0, 0.001, 60);
    // A frame of 100 ms: no sleep, and the next frame gets a whole budget, not a burst to catch up.
    EXPECT_EQ(p.SleepFor(0.02, 0.12, 60), 0.0);
    EXPECT_NEAR(p.SleepFor(0.12, 0.121, 60), 1.0 / 60 - 0.001, 1e-9);
    // A new cap counts from this frame.
    EXPECT_NEAR(p.SleepFor(0.14, 0.141, 30), 1.0 / 30 - 0.001, 1e-9);
    // Switched off and on again.
    EXPECT_EQ(p.SleepFor(0.2, 0.201, 0), 0.0);
    EXPECT_NEAR(p.SleepFor(0.3, 0.301, 30), 1.0 / 30 - 0.001, 1e-9);
}
