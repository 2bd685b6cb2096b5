// Crafters: shown only at his spot far from the player or just after fleeing, angered by a second
// of being looked at once every notebook is in, rushing ever faster once angry, and gone after
// throwing the player in front of the teacher.
#include "CraftersRig.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;
using chartest::CraftersRig;

namespace {

TEST(Crafters, StaringAngersHimOnlyWithEveryNotebook) {
    struct Case {
        int notebooks;
        bool angers;
    };
    for (const Case& c : {Case{0, false}, Case{15, false}, Case{16, true}, Case{17, true}}) {
        SCOPED_TRACE(c.notebooks);
        CraftersRig r(c.notebooks);
        r.f.Step(2);
        ASSERT_TRUE(r.spriteGo->activeSelf()) << "at his spot, far from the player: shown";
        ASSERT_TRUE(r.spriteRenderer->isVisible());
        const double took = r.SecondsToAnger(10);
        if (c.angers) {
            EXPECT_GE(took, 1.0 - 1e-6);
            EXPECT_LE(took, 1.1);
            EXPECT_EQ(r.spriteRenderer->sprite, r.angry) << "the angry look";
        } else {
            EXPECT_LT(took, 0) << "never angry";
            EXPECT_FALSE(r.crafters->gettingAngry);
            EXPECT_EQ(r.crafters->anger, 0.0f);
            EXPECT_EQ(r.spriteRenderer->sprite, r.usual);
        }
    }
}

TEST(Crafters, AngerFallsOnlyByTheTimeLookedAway) {
    struct Case {
        double away;
        bool angry;
    };
    // 0.6 s looked at, `away` s not, 0.6 s again.
    for (const Case& c : {Case{0.2, true}, Case{0.7, false}}) {
        SCOPED_TRACE(c.away);
        CraftersRig r;
        r.Look(false);
        r.f.Step(3);
        ASSERT_EQ(r.crafters->anger, 0.0f);
        r.Look(true);
        r.Run(0.6);
        EXPECT_FALSE(r.crafters->angry);
        r.Look(false);
        r.Run(c.away);
        EXPECT_FALSE(r.crafters->angry);
        r.Look(true);
        r.Run(0.5);
        EXPECT_FALSE(r.crafters->angry) << "the first look still counts less the time away";
        r.Run(0.1 + 4 * r.f.frameTime());
        EXPECT_EQ(r.crafters->angry, c.angry) << "anger " << r.crafters->anger;
    }
}

TEST(Crafters, HiddenHeCannotBeAngered) {
    // Too near the player; and at rest far from where he was sent.
    struct Case {
        const char* what;
        Vector3 playerAt;
        bool sentAway;
    };
    for (const Case& c : {Case{"player near", {0, 4, 40}, false}, Case{"off his spot", {-30, 4, 60}, true}}) {
        SCOPED_TRACE(c.what);
        CraftersRig r(16, c.playerAt);
        r.Look(true);
        r.f.Step(2);
        if (c.sentAway) {
            r.agent->SetIsStopped(true);
            r.crafters->GiveLocation({0, 0, -50}, false);
        }
        r.Run(3);
        EXPECT_FALSE(r.spriteGo->activeSelf());
        EXPECT_FALSE(r.crafters->gettingAngry);
        EXPECT_FALSE(r.crafters->angry);
        EXPECT_LE(r.crafters->anger, 0.0f);
    }
}

TEST(Crafters, ShowsForThreeSecondsAfterFleeing) {
    CraftersRig r(0, {0, 4, 40}); // near the player: hidden by the distance rule
    r.f.Step(2);
    ASSERT_FALSE(r.spriteGo->activeSelf());
    r.agent->SetIsStopped(true);
    r.crafters->GiveLocation({0, 0, -50}, true);
    EXPECT_FLOAT_EQ(r.crafters->forceShowTime(), 3.0f);
    r.Run(2.9);
    EXPECT_TRUE(r.spriteGo->activeSelf());
    r.Run(0.2);
    EXPECT_FALSE(r.spriteGo->activeSelf());
}

TEST(Crafters, RushesThePlayerSixtyUnitsPerSecondFasterEachSecond) {
    CraftersRig r(16, {-30, 4, 60});
    ASSERT_GT(r.SecondsToAnger(2), 0);
    r.cc->SetEnabled(false); // a ghost of a player: no catch ends the rush
    r.playerGo->transform().SetPosition({0, 4, 1000});
    // The intro, then the loop clip back to back: never a frame of silence.
    const AudioSource* audio = r.craftersGo->GetComponent<AudioSource>();
    int silent = 0;
    for (int i = 0; i < 180; ++i) {
        r.f.Step();
        silent += !audio->isPlaying();
    }
    EXPECT_EQ(silent, 0);
    EXPECT_NEAR(r.agent->speed, CraftersRig::kBaseSpeed + 180.0f, 1.5f);
    EXPECT_EQ(r.agent->destination(), r.playerAt());
}

TEST(Crafters, ThrowsThePlayerBeforeTheTeacherAndIsGoneForTheScene) {
    CraftersRig r(16);
    ASSERT_GT(r.SecondsToAnger(2), 0);
    ASSERT_TRUE(r.f.StepUntil([&] { return !r.craftersGo->activeSelf(); }, 60 * 5)) << "never caught";
    const Vector3 p = r.playerAt();
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.y, 4, 1e-3) << "his own height";
    EXPECT_NEAR(p.z, 80, 1e-3);
    const Vector3 m = r.morvoGo->transform().position();
    EXPECT_NEAR(m.x, 5, 0.1);
    EXPECT_NEAR(m.z, 125, 0.1);
    EXPECT_TRUE(r.cc->enabled());
    const Vector3 facing = r.playerGo->transform().forward();
    EXPECT_NEAR(facing.z, 1, 1e-3) << "looking at the teacher";
    EXPECT_NEAR(facing.y, 0, 1e-3);
    // Standing where he was caught brings nothing back.
    r.Run(3);
    EXPECT_FALSE(r.craftersGo->activeSelf());
    EXPECT_NEAR(r.playerAt().z, 80, 0.5);
}

TEST(Crafters, ThrowSpotsComeFromTheMarkersAndHeLeavesWithoutTheController) {
    CraftersRig r(16);
    GameObject* pm = r.f.Create("crafters_throw_player");
    pm->transform().SetPosition({12, 4, 70});
    GameObject* mm = r.f.Create("crafters_throw_morvo");
    mm->transform().SetPosition({-12, 0, 110});
    r.crafters->playerThrowMarker = &pm->transform();
    r.crafters->morvoThrowMarker = &mm->transform();
    r.gc->crafters = nullptr;
    ASSERT_GT(r.SecondsToAnger(2), 0);
    ASSERT_TRUE(r.f.StepUntil([&] { return !r.craftersGo->activeSelf(); }, 60 * 5)) << "never caught";
    EXPECT_NEAR(r.playerAt().x, 12, 1e-3);
    EXPECT_NEAR(r.playerAt().z, 70, 1e-3);
    EXPECT_NEAR(r.morvoGo->transform().position().x, -12, 0.1);
    EXPECT_NEAR(r.morvoGo->transform().position().z, 110, 0.1);
    EXPECT_TRUE(r.f.LogContains("removed himself", LogLevel::Warning));
}

} // namespace
