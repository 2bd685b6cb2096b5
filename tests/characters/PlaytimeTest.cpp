// Playtime: wandering the halls, running up to a player she sees within 80 units, stepping back
// for the jump rope, her 15 s cooldown after a game and her disappointed look after the scissors.
#include "PlaytimeRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using chartest::Flat;
using chartest::PlaytimeRig;

namespace {

// Covers the first wander and then the one after it. The player is placed out of reach so that no
// sighting can replace the wander target with his position.
TEST(Playtime, WandersToAHallSpotAtFifteenAndTalksToHerself) {
    PlaytimeRig r({150, 150}); // far off the floor's middle: never in reach
    r.f.Step(1);
    EXPECT_FLOAT_EQ(r.agent->speed, 15.0f);
    EXPECT_GE(r.picker->id, 0);
    EXPECT_LE(r.picker->id, 15);
    EXPECT_EQ(r.agent->destination(), r.picker->transform().position());
    // The idle line is drawn at random from two, so either index is accepted.
    EXPECT_TRUE(r.playtime->audVal == 0 || r.playtime->audVal == 1);
    EXPECT_TRUE(r.voice->isPlaying()) << "an idle line at the first wander";
    EXPECT_FALSE(r.playtime->playerSpotted);

    // She walks there and, once standing, picks the next spot.
    const int first = r.picker->id;
    // The picker's transform moves to the spot it picks, so a changed position is the sign of a
    // new pick.
    Vector3 firstSpot = r.picker->transform().position();
    bool moved = false;
    // Allows up to 20 seconds for the walk but stops at the first new spot.
    for (int i = 0; i < 60 * 20 && !moved; ++i) {
        r.f.Step(1);
        moved = r.picker->transform().position() != firstSpot;
    }
    EXPECT_TRUE(moved) << "a new spot after reaching spot " << first;
}

TEST(Playtime, ChasesAPlayerInSightOnlyWithinEightyUnits) {
    struct Case {
        float distance; // from her position to the player's origin, which stands 4 higher
        bool chases;
    };
    const Case cases[] = {{20, true}, {60, true}, {79.5f, true}, {80.5f, false}, {90, false}, {150, false}};
    for (const Case& c : cases) {
        // The player's origin is 4 higher, so the floor distance is the other leg of a right
        // triangle: for 80.5 units it is sqrt(6480.25 - 16), about 80.40. Using 80.5 along the
        // floor would put the true distance slightly off the limit being tested.
        const float flat = std::sqrt(c.distance * c.distance - 16.0f);
        // A new rig for each distance keeps a sighting from one case out of the next.
        PlaytimeRig r({0, flat}, {0, 0});
        r.f.Step(3);
        EXPECT_EQ(r.playtime->playerSeen, c.chases) << c.distance << " units";
        EXPECT_EQ(r.playtime->playerSpotted, c.chases) << c.distance << " units";
        if (c.chases) {
            EXPECT_FLOAT_EQ(r.agent->speed, 20.0f) << c.distance << " units";
            EXPECT_LT(Flat(r.agent->destination(), r.playerPos()), 1e-3f) << c.distance << " units";
        } else {
            EXPECT_NE(r.agent->speed, 20.0f) << c.distance << " units";
        }
    }
}

TEST(Playtime, AWallOrHerCooldownKeepsHerFromChasing) {
    {
        PlaytimeRig r({0, 30});
        // The wall stands at z 15, across the line to the player at z 30, who is otherwise well
        // within 80 units.
        chartest::Box(r.f, "Wall", {0, 4, 15}, {60, 10, 1});
        r.f.Step(3);
        EXPECT_FALSE(r.playtime->playerSeen) << "behind a wall";
    }
    {
        PlaytimeRig r({0, 30});
        r.f.Step(1);
        r.playtime->playCool = 5;
        // The first frame may already have seen him, so the flag is cleared by hand. It then has
        // to stay false, since three frames hardly lower a cooldown of 5.
        r.playtime->playerSeen = false;
        r.f.Step(3);
        EXPECT_FALSE(r.playtime->playerSeen) << "while she will not play";
    }
}

TEST(Playtime, LosingSightSendsHerWanderingAfterHerLastAim) {
    PlaytimeRig r({0, 30});
    r.f.Step(3);
    ASSERT_TRUE(r.playtime->playerSeen);
    // The wall goes up after the chase has begun, so this tests losing sight rather than never
    // having had it.
    chartest::Box(r.f, "Wall", {0, 4, 10}, {60, 10, 1});
    r.Seconds(0.5);
    EXPECT_FALSE(r.playtime->playerSeen);
    EXPECT_FALSE(r.playtime->playerSpotted) << "a wander makes her greet again next time";
    EXPECT_FLOAT_EQ(r.agent->speed, 15.0f);
    EXPECT_EQ(r.agent->destination(), r.picker->transform().position());
}

TEST(Playtime, TouchingHerStartsTheGameAndSheStepsBackTenAndWaits) {
    PlaytimeRig r({0, 30});
    r.f.Step(3);
    // She faces the player she runs to.
    r.Seconds(0.5);
    const Vector3 before = r.girlPos();
    // Her facing is read before the touch, because the step back is judged against the way she
    // looked at that moment: a negative dot product with the movement means backwards.
    const Vector3 facing = r.girl->transform().forward();
    r.Touch();
    ASSERT_TRUE(r.player->ps->jumpRope);
    EXPECT_TRUE(r.screen->activeSelf());
    r.f.Step(2);
    EXPECT_TRUE(r.playtime->jumpRopeStarted);
    EXPECT_FLOAT_EQ(r.agent->speed, 0.0f);
    // One frame of 1/60 s takes about 0.0167 off the cooldown, which fits in the 0.02 allowed
    // between two resets.
    EXPECT_NEAR(r.playtime->playCool, 15.0f, 0.02f) << "held at 15 at each physics step";
    const Vector3 back = r.girlPos();
    EXPECT_NEAR(Flat(back, before), 10.0f, 0.6f);
    EXPECT_LT(glm::dot(Vector3(back.x - before.x, 0, back.z - before.z), facing), 0.0f) << "backwards";
    // Held there, and the cooldown held at 15, for as long as the game runs (misses go on).
    r.Seconds(4);
    EXPECT_LT(Flat(r.girlPos(), back), 0.3f);
    EXPECT_NEAR(r.playtime->playCool, 15.0f, 0.05f);
}

TEST(Playtime, StepsBackOnlyAsFarAsTheWallBehindHer) {
    PlaytimeRig r({0, 30}, {0, 0});
    chartest::Box(r.f, "Wall", {0, 4, -4.5f}, {60, 10, 1});
    // The wall was added after the rig was set up, so the mesh is built again to take it into
    // account before she steps back.
    ASSERT_TRUE(r.f.engine().GetSystem<NavMeshSystem>()->Build(r.f.engine().activeScene()));
    r.f.Step(1);
    r.girl->transform().SetEulerAngles({0, 0, 0}); // facing +Z, the wall 4.5 behind
    // A full step of 10 would put her near z -10, beyond the wall at -4.5, so the checks below
    // fail if the step is not cut short.
    r.Touch();
    r.f.Step(2);
    EXPECT_GT(r.girlPos().z, -4.5f) << "still on her side of the wall";
    EXPECT_LT(r.girlPos().z, 0.0f) << "but backwards";
}

TEST(Playtime, PlaysAgainOnlyFifteenSecondsAfterAGame) {
    PlaytimeRig r({0, 30});
    r.f.Step(2);
    r.Touch();
    r.f.Step(2);
    // While the game runs the cooldown is held at 15; ending it here lets the count down begin.
    r.player->ps->DeactivateJumpRope(); // the game is over
    r.f.Step(1);
    struct Try {
        double after; // seconds since the game ended
        bool plays;
    };
    double waited = 0;
    // The times count from the end of the game, so the loop waits for the differences: 1, 7, 6.8
    // and 0.5 seconds. The last two tries lie on either side of 15.
    for (const Try& t : {Try{1, false}, Try{8, false}, Try{14.8, false}, Try{15.3, true}}) {
        r.Seconds(t.after - waited);
        waited = t.after;
        r.Touch();
        EXPECT_EQ(r.player->ps->jumpRope, t.plays) << t.after << " s after the game";
        if (r.player->ps->jumpRope) break;
    }
}

TEST(Playtime, DisappointedAfterTheScissorsUntilHerCooldownRunsOut) {
    PlaytimeRig r({0, 30});
    r.f.Step(2);
    r.Touch();
    r.f.Step(2);
    // The scissors: the game ends and she is disappointed.
    r.player->ps->DeactivateJumpRope();
    r.playtime->Disappoint();
    // The flag is set at once, while the animator's state follows on the next frame, which is why
    // that is checked after a step.
    EXPECT_TRUE(r.looks->GetBool(PlaytimeScript::kDisappointed));
    EXPECT_TRUE(r.voice->isPlaying()) << "her sad line";
    r.f.Step(1);
    EXPECT_EQ(r.looks->currentState(), "Sad");
    bool cleared = false;
    // Starts at a value that cannot pass the below-zero check by accident.
    float coolWhenCleared = 99;
    for (int i = 0; i < 60 * 17 && !cleared; ++i) {
        // Read before the frame runs, because the frame that clears the look also sets the
        // cooldown back to 0 and would hide that it had gone negative.
        const float cool = r.playtime->playCool;
        r.f.Step(1);
        if (!r.looks->GetBool(PlaytimeScript::kDisappointed)) {
            cleared = true;
            coolWhenCleared = cool;
        }
    }
    ASSERT_TRUE(cleared);
    EXPECT_LT(coolWhenCleared, 0.0f) << "kept until the cooldown ran below 0";
    EXPECT_FLOAT_EQ(r.playtime->playCool, 0.0f);
    r.f.Step(1);
    EXPECT_EQ(r.looks->currentState(), "Jump");
}

} // namespace
