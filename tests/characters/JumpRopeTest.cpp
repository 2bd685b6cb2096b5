// The jump-rope game: the first swing after 1 s, the rope arriving 1 s into each swing, and only the
// view's height at that moment deciding; a click lifts the view to 4.5, Space jumps from the ground.
#include "PlaytimeRig.h"

#include <gtest/gtest.h>

using namespace engine;
using chartest::PlaytimeRig;

namespace {

/// A game begun by touching her.
struct Game : PlaytimeRig {
    Game() : PlaytimeRig({0, 30}) {
        f.Step(2);
        Touch();
        begun = Time::time();
    }
    /// Runs frames until `seconds` of game time have passed since the game began.
    void Until(double seconds) {
        while (Time::time() - begun < seconds - 1e-6) f.Step(1);
    }
    /// Runs frames until the rope has flown `seconds` of its swing (a swing started by then).
    void IntoSwing(double seconds) {
        f.StepUntil(
            [&] {
                return !rope->ropeHit && JumpRopeScript::kSwingTime - rope->ropePosition >= seconds - 1e-4;
            },
            60 * 5);
    }
    /// Runs frames until the swing in flight has arrived.
    void Arrive() {
        f.StepUntil([&] { return rope->ropeHit; }, 60 * 2);
    }
    void Click() { f.Click(0); }
    void Space() {
        f.input().Hold("space");
        f.Step(1);
        f.input().Release("space");
    }
    double begun = 0;
};

TEST(JumpRope, StartsFromScratchWithTheCounterAtNoJumps) {
    Game g;
    EXPECT_TRUE(g.screen->activeSelf());
    EXPECT_EQ(g.count->text, "0/5");
    EXPECT_EQ(g.rope->jumps, 0);
    EXPECT_FLOAT_EQ(g.rope->jumpDelay, 1.0f);
    EXPECT_TRUE(g.rope->ropeHit);
    EXPECT_FALSE(g.rope->jumpStarted);
    EXPECT_FLOAT_EQ(g.player->cs->jumpHeight, 0.0f);
    EXPECT_TRUE(g.voice->isPlaying()) << "her ready-go line";
}

TEST(JumpRope, TheRopeSwingsAfterOneSecondAndArrivesASecondLater) {
    Game g;
    g.Until(0.9);
    EXPECT_EQ(g.ropeAnimator->TriggerCount(JumpRopeScript::kSwingTrigger), 0);
    EXPECT_TRUE(g.rope->ropeHit);
    g.IntoSwing(0);
    const double swung = Time::time();
    EXPECT_NEAR(swung - g.begun, 1.0, 0.05);
    EXPECT_EQ(g.ropeAnimator->TriggerCount(JumpRopeScript::kSwingTrigger), 1);
    EXPECT_FALSE(g.rope->ropeHit) << "in flight";
    g.Arrive();
    EXPECT_NEAR(Time::time() - swung, 1.0, 0.05) << "arrived: a miss, nobody jumped";
    EXPECT_GT(g.rope->jumpDelay, 1.7f) << "2 s to the next swing";
    EXPECT_LE(g.rope->jumpDelay, 2.0f);
}

TEST(JumpRope, AClickBeforeTheFirstSwingDoesNothing) {
    Game g;
    g.Until(0.5);
    g.Click();
    EXPECT_FLOAT_EQ(g.player->cs->jumpHeight, 0.0f);
    g.IntoSwing(0);
    g.Arrive();
    g.f.Step(1);
    EXPECT_TRUE(g.player->ps->jumpRope) << "the rope caught the player";
    EXPECT_EQ(g.count->text, "0/5");
}

TEST(JumpRope, OnlyTheHeightWhenTheRopeArrivesCounts) {
    struct Case {
        const char* what;
        double into; // seconds into the first swing; below 0, seconds into the game before it
        bool space;
        bool clears;
    };
    const Case cases[] = {
        {"a click early in the swing falls back below 0.2", 0.1, false, false},
        {"a click half way falls back too", 0.5, false, false},
        {"a click late in the swing", 0.85, false, true},
        {"Space half way", 0.5, true, true},
        {"Space just after the swing starts", 0.05, true, true},
        {"Space before the swing, landed again when it arrives", -0.2, true, false},
    };
    for (const Case& c : cases) {
        Game g;
        if (c.into >= 0)
            g.IntoSwing(c.into);
        else
            g.Until(-c.into);
        if (c.space)
            g.Space();
        else
            g.Click();
        g.IntoSwing(0);
        g.Arrive();
        g.f.Step(1);
        EXPECT_EQ(!g.player->ps->jumpRope, c.clears) << c.what;
        EXPECT_EQ(g.count->text, c.clears ? "1/5" : "0/5") << c.what;
        EXPECT_EQ(g.screen->activeSelf(), !c.clears) << c.what;
    }
}

TEST(JumpRope, AMissWaitsTwoSecondsAndALateClickStillClearsTheNextSwing) {
    Game g;
    g.IntoSwing(0);
    g.Arrive(); // nobody jumped
    ASSERT_TRUE(g.player->ps->jumpRope);
    EXPECT_EQ(g.rope->jumps, 0);
    EXPECT_EQ(g.count->text, "0/5");
    const double missed = Time::time();
    g.IntoSwing(0);
    EXPECT_NEAR(Time::time() - missed, 2.0, 0.05) << "2 s to the next swing";
    EXPECT_EQ(g.ropeAnimator->TriggerCount(JumpRopeScript::kSwingTrigger), 2);
    // The view's fall speed does not build up over the misses: a late click still clears it.
    g.IntoSwing(0.85);
    g.Click();
    g.Arrive();
    g.f.Step(1);
    EXPECT_FALSE(g.player->ps->jumpRope);
    EXPECT_EQ(g.count->text, "1/5");
}

TEST(JumpRope, OneGoodJumpEndsTheGameAndHoldsThePlayerUntilThen) {
    Game g;
    const Vector3 frozen = g.playerPos();
    g.f.input().SetAxis("Forward", 1);
    g.Until(1.5);
    EXPECT_LT(chartest::Flat(g.playerPos(), frozen), 0.01f) << "held while the game runs";
    g.f.input().SetAxis("Forward", 0);
    g.Space();
    g.IntoSwing(0);
    g.Arrive();
    EXPECT_FALSE(g.player->ps->jumpRope);
    EXPECT_EQ(g.rope->jumps, 1);
    EXPECT_TRUE(g.voice->isPlaying()) << "her congratulations";
    // Her cooldown now runs: 15 s before the next game.
    g.Seconds(1);
    EXPECT_NEAR(g.playtime->playCool, 14.0f, 0.1f);
}

TEST(JumpRope, ANewGameStartsAgainFromScratch) {
    Game g;
    g.IntoSwing(0.5);
    g.Space();
    g.Arrive();
    ASSERT_FALSE(g.player->ps->jumpRope);
    g.player->cs->velocity = -40; // whatever the view did since
    g.player->ps->ActivateJumpRope();
    EXPECT_EQ(g.count->text, "0/5");
    EXPECT_EQ(g.rope->jumps, 0);
    EXPECT_FLOAT_EQ(g.rope->jumpDelay, 1.0f);
    EXPECT_FLOAT_EQ(g.player->cs->velocity, 0.0f);
}

} // namespace
