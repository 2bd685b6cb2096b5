/*
 * Runs deployed items in a small world and checks their timing, physics and effect on characters.
 * Each test builds an ItemRig, takes a template from it, places a copy with Instantiate(), and
 * advances the game with Step(), StepSeconds() or StepUntil() before looking at the outcome. Timed
 * behaviour is checked from both sides, just before a limit and just after it, so the waits within
 * a test add up and changing one shifts all that follow.
 */
#include "ItemRig.h"

#include <gtest/gtest.h>

using namespace engine;
using worldtest::ItemRig;

namespace {

// Places a copy of the template with no rotation. The teacher is set before the first step, so the
// clock's first update already knows whom to alert. That one step is part of the clock's running
// time.
AlarmClockScript* SetDown(ItemRig& r, GameObject* tmpl, Vector3 at, TeacherLink* teacher) {
    GameObject* copy = Instantiate(tmpl, at, Quaternion(1, 0, 0, 0));
    auto* clock = copy->GetComponent<AlarmClockScript>();
    clock->SetTeacher(teacher);
    r.f.Step();
    return clock;
}

} // namespace

TEST(AlarmClock, RingsOnceAfterThirtySecondsAndIsGoneAtThirtyFive) {
    ItemRig r;
    GameObject* tmpl = r.ClockTemplate(10);
    AlarmClockScript* clock = SetDown(r, tmpl, {5, 0, 5}, r.morvo);
    AudioSource* audio = clock->audioDevice.get();
    // The waits add up to 29.9, 30.05, 34.85 and 35.05 seconds, which puts one check on each side
    // of the ring at 30 and the removal at 35. The clock and audio pointers must not be used after
    // the last wait, when the object is gone.
    r.f.StepSeconds(29.9);
    EXPECT_FALSE(clock->Rang());
    EXPECT_TRUE(r.morvo->heard.empty());
    EXPECT_FALSE(audio->isPlaying());
    r.f.StepSeconds(0.15);
    ASSERT_TRUE(clock->Rang());
    ASSERT_EQ(r.morvo->heard.size(), 1u);
    // The noise is reported at the clock's own position, so a teacher would head for the clock and
    // not the player.
    EXPECT_EQ(r.morvo->heard[0].where, Vector3(5, 0, 5));
    EXPECT_FLOAT_EQ(r.morvo->heard[0].priority, 8);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FALSE(audio->loop);
    r.f.StepSeconds(4.8);
    EXPECT_EQ(r.morvo->heard.size(), 1u) << "it rings once";
    EXPECT_NE(r.f.Find("AlarmClock"), nullptr);
    r.f.StepSeconds(0.2);
    EXPECT_EQ(r.f.Find("AlarmClock"), nullptr) << "removed at 35 s, the 10 s ring cut off";
}

TEST(AlarmClock, TwoClocksRingIndependentlyAndAPauseHoldsThem) {
    ItemRig r;
    GameObject* tmpl = r.ClockTemplate();
    SetDown(r, tmpl, {1, 0, 0}, r.morvo);
    r.f.StepSeconds(10);
    SetDown(r, tmpl, {2, 0, 0}, r.morvo);
    r.gc->PauseGame();
    // The minute spent paused would be enough to ring both clocks if they ran on real time.
    r.f.StepSeconds(60);
    r.gc->UnpauseGame();
    EXPECT_TRUE(r.morvo->heard.empty()) << "game time stopped";
    // The first clock is now at 30.2 seconds and the second, set down 10 later, at 20.2. Ten more
    // bring the second to 30.2, while the first has passed 35 and adds nothing.
    r.f.StepSeconds(20.2);
    ASSERT_EQ(r.morvo->heard.size(), 1u);
    EXPECT_EQ(r.morvo->heard[0].where, Vector3(1, 0, 0));
    r.f.StepSeconds(10);
    ASSERT_EQ(r.morvo->heard.size(), 2u);
    EXPECT_EQ(r.morvo->heard[1].where, Vector3(2, 0, 0));
    EXPECT_FLOAT_EQ(r.morvo->heard[1].priority, 8);
}

TEST(AlarmClock, RingsForNobodyWhenTheTeacherIsInactiveOrMissing) {
    for (bool missing : {false, true}) {
        ItemRig r;
        // The teacher is inactive in both cases; in the second the clock isn't given one at all.
        // The ring and the removal must go on as usual either way.
        r.morvo->gameObject().SetActive(false);
        AlarmClockScript* clock = SetDown(r, r.ClockTemplate(), {0, 0, 0}, missing ? nullptr : r.morvo);
        r.f.StepSeconds(30.1);
        EXPECT_TRUE(clock->Rang()) << missing;
        EXPECT_TRUE(clock->audioDevice->isPlaying()) << missing;
        EXPECT_TRUE(r.morvo->heard.empty()) << missing;
        r.f.StepSeconds(5.1);
        EXPECT_EQ(r.f.Find("AlarmClock"), nullptr) << missing;
    }
}

TEST(BsodaSpray, FliesStraightAtItsSpeedAndIsRemovedAfterThirtySeconds) {
    ItemRig r;
    // A quarter turn about the vertical axis, so flight is checked along the object's own forward
    // and not a fixed world axis.
    GameObject* jet = Instantiate(r.SprayTemplate(20), {0, 4, 0}, AngleAxis(90.0f, Vector3(0, 1, 0)));
    const Vector3 forward = jet->transform().forward();
    r.f.StepSeconds(1);
    const Vector3 moved = jet->transform().position() - Vector3(0, 4, 0);
    EXPECT_NEAR(glm::length(moved), 20, 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(moved), forward), 0.999f) << "straight, no drop";
    // 29.8 seconds in all, and 30.1 after the next wait.
    r.f.StepSeconds(28.8);
    EXPECT_NE(r.f.Find("BSODA_Spray"), nullptr);
    r.f.StepSeconds(0.3);
    EXPECT_EQ(r.f.Find("BSODA_Spray"), nullptr);
}

TEST(BsodaSpray, KeepsPushingAgainstAWallForItsThirtySeconds) {
    ItemRig r;
    r.Wall(10);
    GameObject* jet = Instantiate(r.SprayTemplate(30), {0, 4, 0}, Quaternion(1, 0, 0, 0));
    auto* rb = jet->GetComponent<Rigidbody>();
    r.f.StepSeconds(2);
    // The jet's centre comes to rest short of the wall, and this resting place is the reference
    // for the loop.
    const float stoppedAt = jet->transform().position().z;
    EXPECT_LT(stoppedAt, 9.6f) << "the wall stops the jet";
    EXPECT_GT(stoppedAt, 8.5f);
    // Twenty waits of 1.3 seconds on top of the first 2 make 28, still inside the lifetime; the
    // last 2.1 go past 30. The ASSERT on Find() comes first in each pass because jet and rb are
    // read after it.
    for (int i = 0; i < 20; ++i) {
        r.f.StepSeconds(1.3);
        ASSERT_NE(r.f.Find("BSODA_Spray"), nullptr);
        EXPECT_NEAR(jet->transform().position().z, stoppedAt, 0.05f);
        // The body's velocity still reads 30 although the wall holds its position, so it is
        // restored again and again rather than set once at launch.
        EXPECT_NEAR(glm::length(rb->velocity() - Vector3(0, 0, 30)), 0, 1e-3f) << "full speed every frame";
    }
    r.f.StepSeconds(2.1);
    EXPECT_EQ(r.f.Find("BSODA_Spray"), nullptr);
}

TEST(Shove, TheJetCarriesACharacterWhileInContactAndForASecondAfter) {
    ItemRig r;
    r.Floor();
    BsodaEffectScript* who = r.Character("Playtime", {0, 0, 12});
    // Gives the agent time to settle on the navigation mesh, which the ASSERT below requires.
    r.f.Step(3);
    auto* agent = who->agent.get();
    ASSERT_NE(agent, nullptr);
    ASSERT_TRUE(agent->isOnNavMesh());
    Instantiate(r.SprayTemplate(20), {0, 4, 0}, Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(r.f.StepUntil([&] { return who->inBsoda; }, 120));
    // The character takes over the jet's velocity, direction included, and not a fixed push.
    EXPECT_NEAR(glm::length(who->otherVelocity - Vector3(0, 0, 20)), 0, 1e-3f);
    EXPECT_GT(who->failSave, 0.9f) << "a second of hold from the last contact";
    // Measured from the first contact, so the jet's approach isn't counted. At 20 units a second,
    // one second of carrying is 20 units.
    const float z0 = who->transform().position().z;
    r.f.StepSeconds(1);
    EXPECT_NEAR(who->transform().position().z - z0, 20, 2.0f) << "carried along with the jet";
    EXPECT_TRUE(who->inBsoda);
}

TEST(Shove, HoldsOneSecondAfterTheLastContactUnlessAnyColliderLeaves) {
    struct Case {
        const char* what;
        bool passerLeaves; // during the hold
        bool jetLeaves;    // instead of vanishing without an exit
    };
    const Case cases[] = {
        {"jet gone without an exit: the hold runs out", false, false},
        {"another collider leaves during the hold", true, false},
        {"the jet itself leaves", false, true},
    };
    for (const Case& c : cases) {
        ItemRig r;
        BsodaEffectScript* who = r.Character("Playtime", {0, 0, 0});
        GameObject* passer = r.f.Create("Passer");
        // Parked far away, so it has no contact with the character until a case moves it in.
        passer->transform().SetPosition({40, 0, 40});
        passer->AddComponent<CharacterController>()->height = 4;
        r.f.Step();
        // A jet parked in the volume shoves on every physics step.
        GameObject* jet = Instantiate(r.SprayTemplate(0), {0, 3, 0}, Quaternion(1, 0, 0, 0));
        // The passer has to be inside before the hold begins, because leaving later takes an
        // earlier entry. It stands there without shoving by itself.
        if (c.passerLeaves) r.MoveTo(passer, {0, 2, 0});
        r.f.Step(4);
        ASSERT_TRUE(who->inBsoda) << c.what;
        // Moving the jet away produces an exit, which releases the character within the four steps
        // below. Deactivating it produces none, so only the hold's countdown can end the shove.
        if (c.jetLeaves)
            r.MoveTo(jet, {60, 3, 60});
        else
            jet->SetActive(false); // drops its contacts, no exit
        r.f.Step(4);
        EXPECT_EQ(who->inBsoda, !c.jetLeaves) << c.what;
        if (c.passerLeaves) {
            // The passer never shoved anyone, yet its exit ends the hold just as the jet's would.
            r.MoveTo(passer, {40, 0, 40});
            r.f.Step(4);
            EXPECT_FALSE(who->inBsoda) << c.what << ": long before the second is over";
        }
        // Longer than the one-second hold, so by now the character is free in each of the cases.
        r.f.StepSeconds(1.1);
        EXPECT_FALSE(who->inBsoda) << c.what;
    }
}

TEST(Shove, TheSweeperPushesAlongItsOwnMotionPlusATenthOfTheCharactersSpeed) {
    ItemRig r;
    r.Floor();
    BsodaEffectScript* who = r.Character("Principal of the Thing", {0, 0, 0}, 10);
    BsodaEffectScript* sweeperShove = r.Character("Gotta Sweep", {30, 0, 0}, 8);
    r.f.Step(3);
    NavMeshAgent* sweeper = sweeperShove->agent.get();
    ASSERT_NE(sweeper, nullptr);
    // The path from x = 30 to x = -60 leads through the character at the origin.
    sweeper->SetDestination({-60, 0, 0});
    ASSERT_TRUE(r.f.StepUntil([&] { return who->inBsoda; }, 600));
    // A tenth of speed 10 adds a vector of length 1 along the character's forward. The tolerance
    // of 0.5 is below that length, so leaving the term out would fail the check.
    const Vector3 expected = who->transform().forward() * 10.0f * 0.1f + sweeper->velocity();
    EXPECT_NEAR(glm::length(who->otherVelocity - expected), 0, 0.5f);
    // Rules out a sweeper that stands still, for which the comparison above would say little about
    // its motion.
    EXPECT_GT(glm::length(sweeper->velocity()), 1.0f);
}

TEST(ChalkCloud, StopsRaysAndBodiesUntilItsParticlesEndPlusASecond) {
    ItemRig r;
    // Made among the engine's templates, so it is a pattern for copies and not part of the world:
    // Find() reports nothing at the end although the template still exists.
    GameObject* tmpl = r.f.engine().CreateObjectIn(r.f.engine().templates(), "ChalkCloud");
    auto* box = tmpl->AddComponent<BoxCollider>();
    box->size = {6, 6, 6};
    auto* ps = tmpl->AddComponent<ParticleSystem>();
    ps->duration = 2;
    tmpl->AddComponent<DirtyChalkEraserScript>()->ps = ps;
    r.gc->ChalkCloud = box;
    // The eraser goes in the first slot; using it makes the game controller place a copy of the
    // template assigned above.
    r.Fill({Item::ChalkEraser, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing});
    r.Use();
    GameObject* cloud = r.f.Find("ChalkCloud");
    ASSERT_NE(cloud, nullptr);
    // Brings the colliders up to date with their transforms before the ray is cast.
    Physics::SyncTransforms();
    const Vector3 c = cloud->transform().position();
    RaycastHit hit;
    // Starts 20 units to the side and 2 above the centre, which is inside the box's half height of
    // 3.
    ASSERT_TRUE(Physics::Raycast(c + Vector3(-20, 2, 0), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.gameObject(), cloud) << "a sight ray meets the cloud";
    // From 12 units behind the centre, a free jet at speed 20 would end 8 units past it after a
    // second. It must instead stay behind the near face, 3 units from the centre.
    GameObject* jet = Instantiate(r.SprayTemplate(20), c + Vector3(0, 0, -12), Quaternion(1, 0, 0, 0));
    r.f.StepSeconds(1);
    EXPECT_LT(jet->transform().position().z, c.z - 3.0f) << "the jet stops at the cloud";
    // The player walks out through it.
    const float x0 = r.player->transform().position().x;
    // Thirty moves of 0.5 ask for 15 units; more than 10 shows that the cloud doesn't hold the
    // player the way it holds the jet.
    for (int i = 0; i < 30; ++i) r.gc->playerCharacter->Move(Vector3(0.5f, 0, 0));
    EXPECT_GT(r.player->transform().position().x, x0 + 10);
    // Now 2.4 seconds after the use: the particles have ended but the extra second hasn't. The
    // next wait brings it to 3.1.
    r.f.StepSeconds(1.4);
    EXPECT_NE(r.f.Find("ChalkCloud"), nullptr);
    r.f.StepSeconds(0.7); // 2 s of particles and 1 s more since the use
    EXPECT_EQ(r.f.Find("ChalkCloud"), nullptr);
}

TEST(TapePlayer, PlayShowsTheTapeStartsTheRecordingAndDeafensTheTeacher) {
    ItemRig r;
    TapePlayerScript* tape = r.Player("TapePlayer", 5);
    auto* look = r.f.Create("Look")->AddComponent<SpriteRenderer>();
    tape->sprite = look;
    tape->closedSprite = std::make_shared<Sprite>();
    r.f.Step();
    tape->Play();
    EXPECT_EQ(look->sprite, tape->closedSprite);
    EXPECT_TRUE(tape->AudioDevice()->isPlaying());
    // Read right after Play() with no step between, so the full 30 seconds are still there.
    EXPECT_FLOAT_EQ(r.morvo->antiHearingTime, 30);
    EXPECT_TRUE(r.morvo->antiHearing);
}

// Unpausing restarts each source that was held, so a tape that should stay silent has to be
// stopped again by its own script. The two steps after UnpauseGame() give it time to do so before
// the check.
TEST(TapePlayer, PausesWithTheGameAndResumesOnlyWhileTheTeacherIsDeaf) {
    struct Case {
        const char* what;
        bool teacherActive;
        float deafLeft; // when the game resumes
        bool resumes;
    };
    const Case cases[] = {
        {"teacher still deaf", true, 12, true},
        {"deafness over", true, 0, false},
        {"inactive teacher made nobody deaf", false, 0, false},
    };
    for (const Case& c : cases) {
        ItemRig r;
        r.morvo->gameObject().SetActive(c.teacherActive);
        TapePlayerScript* tape = r.Player("TapePlayer", 5);
        r.f.Step();
        tape->Play();
        EXPECT_FLOAT_EQ(r.morvo->antiHearingTime, c.teacherActive ? 30 : 0) << c.what;
        EXPECT_TRUE(tape->AudioDevice()->isPlaying()) << c.what << ": the recording plays anyway";
        r.gc->PauseGame();
        r.f.Step(2);
        EXPECT_FALSE(tape->AudioDevice()->isPlaying()) << c.what;
        const float at = tape->AudioDevice()->time();
        r.f.Step(30);
        // Written by hand while the game is paused, so each case picks how much deafness is left
        // without waiting for it to run down.
        r.morvo->antiHearingTime = c.deafLeft;
        r.gc->UnpauseGame(); // which resumes every source it held
        r.f.Step(2);
        EXPECT_EQ(tape->AudioDevice()->isPlaying(), c.resumes) << c.what;
        if (c.resumes) {
            // A position at or beyond the one noted during the pause shows that the recording went
            // on and didn't start over.
            EXPECT_GE(tape->AudioDevice()->time(), at) << c.what << ": from where it stopped";
        }
    }
}
