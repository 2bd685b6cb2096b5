// The deployed items in the real school: the tape player and the pay phone carry their recordings,
// the teacher feels the shove, the player knows the office door, and the controller's item
// templates come from their prefabs and work where the player stands.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/MorvoScript.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/AlarmClockScript.h"
#include "src/world/BsodaEffectScript.h"
#include "src/world/BsodaSparyScript.h"
#include "src/world/DirtyChalkEraserScript.h"
#include "src/world/DoorScript.h"
#include "src/world/TapePlayerScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Holds the right button for one frame and releases it for one, so that calls in a row count as
// separate presses. Two frames have passed on return, and whatever was deployed has already lived
// through them.
void UseFrame(vtest::Fixture& f) {
    f.input().SetMouseButton(1, true);
    f.Step();
    f.input().SetMouseButton(1, false);
    f.Step();
}

} // namespace

TEST(SchoolItems, MachinesTeacherAndPlayerAreWired) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    for (const char* name : {"TapePlayer", "PayPhone"}) {
        GameObject* go = f.FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        auto* tape = go->GetComponent<TapePlayerScript>();
        ASSERT_NE(tape, nullptr) << name;
        // Stops the test when there is no audio source, because the next check reads the clip
        // through it.
        ASSERT_NE(tape->AudioDevice(), nullptr) << name;
        EXPECT_NE(tape->AudioDevice()->clip, nullptr) << name << ": its recording";
        EXPECT_NE(tape->morvo.get(), nullptr) << name;
    }
    auto* tape = f.FindAny("TapePlayer")->GetComponent<TapePlayerScript>();
    ASSERT_TRUE(tape->sprite && tape->closedSprite);
    tape->Play();
    // No frame is run after Play(), so the picture has to change within the call itself.
    EXPECT_EQ(tape->sprite->sprite, tape->closedSprite);
    for (const char* name : {"BSODAMachine", "ZestyMachine"})
        EXPECT_EQ(f.FindAny(name)->GetComponent<TapePlayerScript>(), nullptr) << name;

    GameObject* morvo = f.FindAny("Morvo");
    ASSERT_NE(morvo, nullptr);
    auto* shove = morvo->GetComponent<BsodaEffectScript>();
    ASSERT_NE(shove, nullptr);
    // The shove must drive the agent on the teacher's own object; an agent linked from elsewhere
    // would move something else.
    EXPECT_EQ(shove->agent.get(), morvo->GetComponent<NavMeshAgent>());

    auto* player = FindObjectOfType<PlayerScript>(true);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->door.get(), nullptr);
    // static_cast checks nothing at run time, so this line depends on the player's door link
    // really being a DoorScript. The assertion above rules out null only.
    EXPECT_EQ(static_cast<DoorScript*>(player->door.get())->gameObject().name, "Office Door");
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}

TEST(SchoolItems, ClockSprayAndCloudComeFromTheirPrefabsAtThePlayer) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    auto* gc = FindObjectOfType<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->bsodaSpray && gc->alarmClock && gc->ChalkCloud);
    const Vector3 at = gc->playerTransform->position();
    // The first three slots hold the items to deploy, in the order of the test. The first use
    // needs no selection call because slot 0 is the one selected at the start.
    gc->item = {Item::AlarmClock, Item::Soda, Item::ChalkEraser, Item::Nothing, Item::Nothing};

    UseFrame(f);
    auto* clock = FindObjectOfType<AlarmClockScript>();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->morvo.get(), gc->morvoScrpt.get());
    EXPECT_TRUE(clock->ring && clock->audioDevice);
    auto* face = clock->gameObject().GetComponentInChildren<SpriteRenderer>();
    ASSERT_TRUE(face && face->sprite);
    EXPECT_NEAR(face->transform().position().y, 0, 0.05f) << "stands on the floor";
    // Multiplying by (1, 0, 1) drops the height, so only the distance across the floor counts. A
    // clock at (3, 0, 5) under a player at (3, 4, 5) is 0 away, not 4.
    EXPECT_LT(Distance(face->transform().position() * Vector3(1, 0, 1), at * Vector3(1, 0, 1)), 2.0f);

    // Slot numbers count from 0, so this selects the second entry, the Soda.
    gc->SelectSlot1();
    UseFrame(f);
    auto* jet = FindObjectOfType<BsodaSparyScript>();
    ASSERT_NE(jet, nullptr);
    EXPECT_TRUE(jet->gameObject().CompareTag("BSODA"));
    EXPECT_GT(jet->speed, 0);
    EXPECT_NE(jet->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(jet->gameObject().GetComponentInChildren<SpriteRenderer>(), nullptr);
    // Taken once the spray exists, so the ten frames that follow show whether the jet pushes the
    // player who released it. The jet's own flight is measured from `at`, the place before the
    // first use.
    const Vector3 playerBefore = gc->playerTransform->position();
    f.Step(10);
    EXPECT_GT(Distance(jet->transform().position(), at), 2.0f) << "flying off";
    EXPECT_LT(Distance(gc->playerTransform->position(), playerBefore), 0.05f) << "the player stays put";

    gc->SelectSlot2();
    UseFrame(f);
    auto* cloud = FindObjectOfType<DirtyChalkEraserScript>();
    ASSERT_NE(cloud, nullptr);
    ASSERT_NE(cloud->ps.get(), nullptr);
    EXPECT_GT(cloud->ps->particleCount(), 0) << "the puff shows";
    auto* box = cloud->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    // The cloud's box is solid and appears where the player stands. Without this ignored pair, the
    // player would collide with their own cloud.
    EXPECT_TRUE(Physics::GetIgnoreCollision(*box, *gc->playerCharacter));
    // Covers the scene's start-up and all three uses, so a template with a missing part that logs
    // a warning fails here.
    EXPECT_EQ(f.CountLog(LogLevel::Warning), 0);
}
