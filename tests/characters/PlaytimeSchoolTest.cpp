// Playtime in the real school: placed with every reference filled, walking the halls' mesh, seeing
// the player down a hall, and her jump rope started by touching her and ended by a timed click.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/JumpRopeScript.h"
#include "src/characters/PlaytimeScript.h"
#include "src/game/GameControllerScript.h"
#include "src/player/CameraScript.h"
#include "src/player/PlayerScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Loads the built School scene and collects the objects the tests below drive. A test has to call
// Load and see it return true before using the pointers: they are null until then, and they point
// into the scene that f holds, so they are of no use once the struct is gone.
struct School {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    PlayerScript* ps = nullptr;
    GameObject* girl = nullptr;
    PlaytimeScript* playtime = nullptr;
    NavMeshAgent* agent = nullptr;
    JumpRopeScript* rope = nullptr;

    /// Loads the school and lets Playtime out (the hunt does it in a run).
    bool Load() {
        if (!f.LoadScene("School")) return false;
        f.Step(2);
        gc = f.Find("GameController")->GetComponent<GameControllerScript>();
        ps = f.Find("Player")->GetComponent<PlayerScript>();
        // FindAny also reaches inactive objects, which matters because she is not switched on
        // until further down.
        girl = f.FindAny("Playtime");
        if (!gc || !ps || !girl) return false;
        playtime = girl->GetComponent<PlaytimeScript>();
        agent = girl->GetComponent<NavMeshAgent>();
        GameObject* screen = f.FindAny("Jump Rope");
        // A missing screen leaves rope null, so Load reports failure instead of dereferencing
        // nothing.
        rope = screen ? screen->GetComponent<JumpRopeScript>() : nullptr;
        girl->SetActive(true);
        f.Step(2);
        return playtime && agent && rope;
    }
};

TEST(PlaytimeInTheSchool, StandsWithHerReferencesFilledAndWalksTheHalls) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "build the target assets";
    School s;
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.gc->playtime.get(), s.girl);
    EXPECT_EQ(s.gc->playtimeScript.get(), s.playtime);
    EXPECT_EQ(s.ps->playtime.get(), s.playtime);
    EXPECT_NE(s.playtime->ps.get(), nullptr);
    EXPECT_NE(s.playtime->player.get(), nullptr);
    ASSERT_NE(s.playtime->wanderer.get(), nullptr);
    // She walks to the wanderer's own transform, so picking a new spot means moving that object. A
    // target pointing elsewhere would leave her aim unchanged by new picks.
    EXPECT_EQ(s.playtime->wanderTarget.get(), &s.playtime->wanderer->transform());
    // The 16 entries match the ids 0 to 15 the picker can draw; a gap would show up in play only
    // when that id came up.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(s.playtime->wanderer->newLocation[static_cast<size_t>(i)]) << i;
    ASSERT_NE(s.playtime->animator.get(), nullptr);
    EXPECT_NE(s.playtime->audioDevice.get(), nullptr);
    for (const auto& clip : s.playtime->aud_Numbers) EXPECT_TRUE(clip);
    for (const auto& clip : s.playtime->aud_Random) EXPECT_TRUE(clip);
    for (const auto* clip : {&s.playtime->aud_LetsPlay, &s.playtime->aud_ReadyGo, &s.playtime->aud_Oops,
                             &s.playtime->aud_Congrats, &s.playtime->aud_Sad})
        EXPECT_TRUE(*clip);
    // Without a main camera the expected value is null, so the comparison still runs instead of
    // crashing.
    EXPECT_EQ(s.rope->cs.get(), Camera::main() ? Camera::main()->GetComponent<CameraScript>() : nullptr);
    EXPECT_EQ(s.rope->ps.get(), s.ps);
    EXPECT_EQ(s.rope->playtime.get(), s.playtime);
    EXPECT_NE(s.rope->jumpCount.get(), nullptr);
    ASSERT_NE(s.rope->rope.get(), nullptr);
    EXPECT_EQ(s.ps->jumpRopeScreen.get(), &s.rope->gameObject());

    EXPECT_TRUE(s.agent->isOnNavMesh());
    EXPECT_FLOAT_EQ(s.agent->speed, 15.0f);
    const Vector3 start = s.girl->transform().position();
    s.f.Step(60 * 3);
    // Three seconds at 15 units/s is a path of up to 45 units. This measures the straight line
    // from the start, which bends in the halls shorten, hence the low bound of 10.
    EXPECT_GT(Distance(s.girl->transform().position(), start), 10.0f) << "she walks to a hall spot";
}

TEST(PlaytimeInTheSchool, SeesThePlayerDownAHallAndRunsToHim) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "build the target assets";
    School s;
    ASSERT_TRUE(s.Load());
    // The hall east of the player's spawn, where the teacher starts too, this side of its doors.
    ASSERT_TRUE(s.agent->Warp({160, 0, 135}));
    s.f.Step(10);
    EXPECT_TRUE(s.playtime->playerSeen);
    // 20 is her chasing speed, against 15 when wandering, so this shows that the sighting changed
    // her movement as well as the flag.
    EXPECT_FLOAT_EQ(s.agent->speed, 20.0f);
}

TEST(PlaytimeInTheSchool, TouchingHerStartsTheJumpRopeAndATimedClickEndsIt) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "build the target assets";
    School s;
    ASSERT_TRUE(s.Load());
    ASSERT_TRUE(s.agent->Warp({150, 0, 135}));
    // She runs into the player waiting at his spawn.
    ASSERT_TRUE(s.f.StepUntil([&] { return s.ps->jumpRope; }, 60 * 5)) << "she never reached the player";
    EXPECT_TRUE(s.rope->gameObject().activeInHierarchy());
    // Taken as the game starts, this serves two checks: how far she has backed off, and that the
    // player has not moved while the rope swings.
    const Vector3 held = s.ps->transform().position();
    s.f.Step(2);
    EXPECT_FLOAT_EQ(s.agent->speed, 0.0f);
    EXPECT_GT(Distance(s.girl->transform().position(), held), 7.0f) << "she stepped back";
    auto* count = s.rope->jumpCount.get();
    EXPECT_EQ(count->text, "0/5");

    // Clicking when the rope is nearly there.
    ASSERT_TRUE(s.f.StepUntil([&] { return !s.rope->ropeHit && s.rope->ropePosition <= 0.15f; }, 60 * 3));
    EXPECT_TRUE(s.ps->jumpRope);
    EXPECT_LT(Distance(s.ps->transform().position(), held), 0.01f) << "held in place";
    s.f.Click(0);
    // The game must close within half a second of the click, with the counter at 1/5: one
    // well-timed jump is enough.
    ASSERT_TRUE(s.f.StepUntil([&] { return !s.ps->jumpRope; }, 30));
    EXPECT_EQ(count->text, "1/5");
    EXPECT_FALSE(s.rope->gameObject().activeInHierarchy());
    // The cooldown starts from 15 when the game ends, and the tolerance covers the few frames that
    // may have passed since.
    EXPECT_NEAR(s.playtime->playCool, 15.0f, 0.2f);
}

TEST(PlaytimeInTheSchool, HerLooksAndTheSwingingRopeFollowTheirAnimators) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "build the target assets";
    School s;
    ASSERT_TRUE(s.Load());
    Animator* looks = s.playtime->animator.get();
    s.f.Step(70);
    EXPECT_EQ(looks->currentState(), "Jump") << "she jumps rope as she goes";
    s.playtime->playCool = 15; // as after a game whose rope was cut
    // The sad look lasts until playCool drops below zero, so the cooldown is set first. At 15 the
    // look survives the next frame; at -0.01 the next frame ends it.
    s.playtime->Disappoint();
    s.f.Step(1);
    EXPECT_EQ(looks->currentState(), "Sad");
    s.playtime->playCool = -0.01f; // her cooldown has run out
    s.f.Step(1);
    EXPECT_EQ(looks->currentState(), "Stand");

    // The rope on the jump-rope screen: resting, then one swing per trigger, shown on its image.
    Animator* rope = s.rope->rope.get();
    auto* image = rope->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // Starting the game from the player's side opens the screen without having to bring her into
    // contact first.
    s.ps->ActivateJumpRope();
    s.f.Step(2);
    EXPECT_EQ(rope->currentState(), "Idle");
    ASSERT_TRUE(s.f.StepUntil([&] { return rope->currentState() == "Swing"; }, 90));
    // The sprite at the start of the swing is kept for comparison. Forty frames later the same
    // swing must still be running but show another picture.
    const auto first = image->sprite;
    s.f.Step(40);
    EXPECT_EQ(rope->currentState(), "Swing");
    EXPECT_NE(image->sprite, first) << "the rope comes closer";
    EXPECT_EQ(image->sprite, rope->currentFrame());
    // This makes 65 frames since the swing was first seen, so the swing has to last more than 40
    // frames and no more than about 65.
    s.f.Step(25);
    EXPECT_EQ(rope->currentState(), "Idle") << "back at rest once the swing arrived";
}

} // namespace
