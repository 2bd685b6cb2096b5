// The window's cursor plan: what the game asked for, held only while the window has focus.
#include "engine/app/PlatformLoop.h"

#include <gtest/gtest.h>

using engine::CursorLockMode;
using engine::CursorPlan;
using engine::PlanCursor;

namespace {

TEST(CursorPlanTest, AskedStateAppliesOnlyWithFocus) {
    struct Case {
        CursorLockMode asked;
        bool visible, focused, wasRelative;
        bool relative, grab, show, dropMotion;
    };
    const Case cases[] = {
        // asked, visible, focused, wasRelative -> relative, grab, show, dropMotion
        {CursorLockMode::Locked, false, true, false, true, false, false, true},   // takes hold
        {CursorLockMode::Locked, false, true, true, true, false, false, false},   // keeps holding
        {CursorLockMode::Locked, true, true, true, true, false, false, false},    // held: never shown
        {CursorLockMode::Locked, false, false, true, false, false, false, false}, // lets go without focus
        {CursorLockMode::Locked, true, false, true, false, false, true, false},
        {CursorLockMode::Confined, true, true, false, false, true, true, false},
        {CursorLockMode::Confined, true, false, false, false, false, true, false},
        {CursorLockMode::None, true, true, true, false, false, true, false},
        {CursorLockMode::None, false, true, false, false, false, false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CursorPlan p = PlanCursor(c.asked, c.visible, c.focused, c.wasRelative);
        EXPECT_EQ(p.relative, c.relative) << "case " << i;
        EXPECT_EQ(p.grab, c.grab) << "case " << i;
        EXPECT_EQ(p.show, c.show) << "case " << i;
        EXPECT_EQ(p.dropMotion, c.dropMotion) << "case " << i;
    }
}

// Frames of a locked game whose window loses focus and gets it back: the hold comes back by itself,
// and only the frame that takes hold again throws movement away.
TEST(CursorPlanTest, FocusRoundTripTakesHoldAgainWithoutTheGame) {
    const bool focus[] = {true, true, false, false, true, true};
    const bool wantRelative[] = {true, true, false, false, true, true};
    const bool wantDrop[] = {true, false, false, false, true, false};
    bool relative = false;
    for (size_t f = 0; f < std::size(focus); ++f) {
        const CursorPlan p = PlanCursor(CursorLockMode::Locked, false, focus[f], relative);
        EXPECT_EQ(p.relative, wantRelative[f]) << "frame " << f;
        EXPECT_EQ(p.dropMotion, wantDrop[f]) << "frame " << f;
        relative = p.relative;
    }
}

} // namespace
