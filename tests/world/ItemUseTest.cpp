/*
 * Checks what a right click does with the item in the selected slot: whether the target takes it,
 * whether it is used up and what it sets off. Targets stand straight ahead of the camera and are
 * told apart by tag (doors) or by name (pay phone, tape player, soda machine). A test sets up the
 * scene, fills the slots and calls Use, which steps two frames; the slot's content afterwards
 * tells use from refusal. The last test uses no item and moves the player out of a room volume
 * instead.
 */
#include "ItemRig.h"

#include "src/player/DoorLink.h"

#include <gtest/gtest.h>

using namespace engine;
using worldtest::ItemRig;

namespace {

// Tests that fill the slots with this call Use without selecting one, so the item has to lie in
// slot 0, the slot a new scene has selected.
constexpr std::array<Item, 5> Only(Item first) {
    return {first, Item::Nothing, Item::Nothing, Item::Nothing, Item::Nothing};
}

/// An object straight ahead of the eye, `distance` from the player, with a solid box to aim at.
GameObject* Ahead(ItemRig& r, const std::string& name, float distance, const std::string& tag = "Untagged") {
    GameObject* go = r.f.Create(name);
    go->tag = tag;
    go->transform().SetPosition(r.player->transform().position() + Vector3(0, 0, distance));
    go->AddComponent<BoxCollider>();
    Physics::SyncTransforms();
    return go;
}

/// A classroom door reduced to what the items touch: its tag, a box to aim at, its behaviour.
DoorScript* Door(ItemRig& r, float distance, bool locked) {
    GameObject* go = Ahead(r, "Door 1", distance, Tags::Door);
    go->AddComponent<AudioSource>()->playOnAwake = false;
    auto* door = go->AddComponent<DoorScript>();
    door->openingDistance = 15;
    r.f.Step();
    // 100 s is far longer than the tests that ask for a locked door run, so a lock found gone was
    // lifted by the item and did not run out.
    if (locked) door->LockDoor(100);
    return door;
}

SwingingDoorScript* Swing(ItemRig& r, float distance) {
    GameObject* go = Ahead(r, "Swinging Door 0", distance, Tags::SwingingDoor);
    // This trigger is the door's one collider here, so the aim has to meet triggers too for the
    // door lock to find it.
    go->GetComponent<BoxCollider>()->isTrigger = true;
    auto* swing = go->AddComponent<SwingingDoorScript>();
    swing->gc = r.gc;
    swing->obstacle = r.f.Create("Obstacle", &go->transform());
    // Two notebooks unlock the door, and the frames after the change let it notice. Callers get an
    // unlocked door, which gives the door lock something to do.
    r.gc->SetNotebooks(2);
    r.f.Step(2);
    return swing;
}

} // namespace

TEST(ItemUse, KeyUnlocksAndOpensALockedDoorInReach) {
    ItemRig r;
    DoorScript* door = Door(r, 6, true);
    r.Fill(Only(Item::Key));
    r.Use();
    EXPECT_FALSE(door->DoorLocked());
    EXPECT_TRUE(door->DoorOpen());
    EXPECT_EQ(r.gc->item[0], Item::Nothing);
}

// The key needs a DoorScript that is locked: without a lock there is nothing to lift, and a tag
// without the script is not enough. The braces end the first scene before the second is built.
TEST(ItemUse, KeyStaysOnAnUnlockedDoorOrADoorWithoutItsBehaviour) {
    {
        ItemRig r;
        DoorScript* door = Door(r, 6, false);
        r.Fill(Only(Item::Key));
        r.Use();
        EXPECT_FALSE(door->DoorOpen());
        EXPECT_EQ(r.gc->item[0], Item::Key);
    }
    {
        ItemRig r;
        Ahead(r, "Door 2", 6, Tags::Door);
        r.f.Step();
        r.Fill(Only(Item::Key));
        r.Use();
        EXPECT_EQ(r.gc->item[0], Item::Key);
    }
}

TEST(ItemUse, DoorLockShutsASwingingDoorForFifteenSeconds) {
    ItemRig r;
    SwingingDoorScript* swing = Swing(r, 8);
    ASSERT_FALSE(swing->bDoorLocked) << "two notebooks opened it";
    r.Fill(Only(Item::DoorLock));
    r.Use();
    EXPECT_EQ(r.gc->item[0], Item::Nothing);
    EXPECT_TRUE(swing->bDoorLocked);
    EXPECT_TRUE(swing->obstacle->activeSelf());
    // The two steps add up to 14.8 and 15.1 s, on either side of the 15 s. The slack covers the
    // frame that Use runs after the locking one.
    r.f.StepSeconds(14.8);
    EXPECT_TRUE(swing->bDoorLocked);
    r.f.StepSeconds(0.3);
    EXPECT_FALSE(swing->bDoorLocked);
}

TEST(ItemUse, AimedItemsStayWithoutAFittingTargetInReach) {
    // Each target's box front is within 10 units; what counts is its object's position.
    struct Case {
        Item item;
        const char* target;
        const char* tag;
        float distance;
    };
    // The rows at 10.5 fail on distance even though the aim meets the box: a tape player 3 deep
    // has its front at 10.5 - 1.5 = 9. The rows at 5 are well in reach and fail on the kind of
    // target.
    const Case cases[] = {
        {Item::DoorLock, "Swinging Door 0", "SwingingDoor", 10.5f},
        {Item::DoorLock, "Door 1", "Door", 5}, // a classroom door is no swinging door
        {Item::Key, "Door 1", "Door", 10.5f},
        {Item::Quarter, "PayPhone", "Untagged", 10.5f},
        {Item::Tape, "TapePlayer", "Untagged", 10.5f},
        {Item::Tape, "PayPhone", "Untagged", 5}, // the tape plays only in the tape player
        {Item::DoorSpray, "Door 1", "Door", 10.5f},
    };
    for (const Case& c : cases) {
        ItemRig r;
        GameObject* target = nullptr;
        if (std::string(c.tag) == Tags::SwingingDoor) {
            target = &Swing(r, c.distance)->gameObject();
        } else if (std::string(c.tag) == Tags::Door) {
            // The door is made locked so that a key working from too far away would show as a
            // lifted lock below.
            target = &Door(r, c.distance, true)->gameObject();
        } else {
            target = &r.Player(c.target, c.distance)->gameObject();
        }
        r.f.Step();
        r.Fill(Only(c.item));
        r.Use();
        EXPECT_EQ(r.gc->item[0], c.item)
            << Items::DisplayName(c.item) << " on " << c.target << " at " << c.distance;
        EXPECT_TRUE(r.morvo->heard.empty());
        // Starting a phone or a tape player raises this time, so the check catches an item that
        // stays in its slot and takes effect all the same.
        EXPECT_FLOAT_EQ(r.morvo->antiHearingTime, 0) << c.target;
        if (auto* door = target->GetComponent<DoorScript>()) {
            EXPECT_TRUE(door->DoorLocked());
            EXPECT_EQ(door->silentOpens, 0);
        }
    }
}

TEST(ItemUse, QuarterOnThePayPhonePlaysItAndABoughtSodaLandsInSlotZero) {
    ItemRig r;
    TapePlayerScript* phone = r.Player("PayPhone", 6);
    r.f.Step();
    r.Fill({Item::Nothing, Item::Tape, Item::Quarter, Item::Quarter, Item::Nothing});
    // Slots count from 0, so this selects the first of the two quarters; the second has to be left
    // alone by this use.
    r.gc->SelectSlot2();
    r.Use();
    EXPECT_EQ(r.gc->item,
              (std::array<Item, 5>{Item::Nothing, Item::Tape, Item::Nothing, Item::Quarter, Item::Nothing}));
    EXPECT_TRUE(phone->AudioDevice()->isPlaying());
    // The recording lasts 5 s, so the teacher's deafness of about 30 s does not come from the
    // clip's length.
    EXPECT_GT(r.morvo->antiHearingTime, 29.9f);
    // The machine beside it: the second quarter buys into the first empty slot, before its own.
    phone->gameObject().SetActive(false);
    // The machine takes the phone's place on the line of aim, which is why the phone is switched
    // off first. It carries no special tag; its name marks it.
    Ahead(r, "BSODAMachine", 6);
    r.gc->SelectSlot3();
    r.f.Step();
    r.Use();
    EXPECT_EQ(r.gc->item,
              (std::array<Item, 5>{Item::Soda, Item::Tape, Item::Nothing, Item::Nothing, Item::Nothing}));
}

TEST(ItemUse, TapeInTheTapePlayerIsUsedUpAndDeafensTheTeacher) {
    ItemRig r;
    // 9.5 is accepted here and 10.5 is refused in the test of aimed items, which together bracket
    // the reach of 10.
    TapePlayerScript* tape = r.Player("TapePlayer", 9.5f);
    r.f.Step();
    r.Fill(Only(Item::Tape));
    r.Use();
    EXPECT_EQ(r.gc->item[0], Item::Nothing);
    EXPECT_TRUE(tape->AudioDevice()->isPlaying());
    EXPECT_GT(r.morvo->antiHearingTime, 29.9f);
}

// Unlike the key, the spray does not ask for a DoorScript: the tag is enough for it to be used up
// and to sound. Where the script exists, it also gets its four silent openings.
TEST(ItemUse, DoorSpraySilencesADoorAndIsUsedUpOnAnyDoorTaggedObject) {
    for (bool withBehaviour : {true, false}) {
        ItemRig r;
        r.gc->aud_Spray = gametest::Clip("spray");
        DoorScript* door = nullptr;
        if (withBehaviour)
            door = Door(r, 6, false);
        else
            Ahead(r, "Door 3", 6, Tags::Door);
        r.f.Step();
        r.Fill(Only(Item::DoorSpray));
        r.Use();
        EXPECT_EQ(r.gc->item[0], Item::Nothing) << withBehaviour;
        EXPECT_TRUE(r.gc->audioDevice->isPlaying()) << withBehaviour;
        if (door) {
            EXPECT_EQ(door->silentOpens, 4);
        }
    }
}

TEST(ItemUse, AlarmClockIsSetDownWhereThePlayerStandsAndCallsTheTeacher) {
    ItemRig r;
    r.gc->alarmClock = r.ClockTemplate();
    // The turn gives the direction check below its meaning: a clock still facing along z would
    // give a dot product of cos 45 degrees, about 0.71, and not 1.
    r.gc->cameraTransform->SetRotation(AngleAxis(45.0f, Vector3(0, 1, 0)));
    r.Fill(Only(Item::AlarmClock));
    r.Use();
    EXPECT_EQ(r.gc->item[0], Item::Nothing);
    GameObject* clock = r.f.Find("AlarmClock");
    ASSERT_NE(clock, nullptr);
    EXPECT_NEAR(Distance(clock->transform().position(), r.player->transform().position()), 0, 1e-3f);
    EXPECT_NEAR(glm::dot(clock->transform().forward(), r.gc->cameraTransform->forward()), 1, 1e-4f);
    // The template has no teacher set, so using the item has to hand it over, or the ring would
    // reach nobody.
    EXPECT_EQ(clock->GetComponent<AlarmClockScript>()->morvo.get(), r.morvo);
    r.f.StepSeconds(30.1);
    ASSERT_EQ(r.morvo->heard.size(), 1u);
    EXPECT_FLOAT_EQ(r.morvo->heard[0].priority, 8);
}

TEST(ItemUse, SodaJetLeavesThePlayerWithoutPushingIt) {
    ItemRig r;
    r.gc->bsodaSpray = r.SprayTemplate(20);
    const Vector3 start = r.player->transform().position();
    r.Fill(Only(Item::Soda));
    r.Use();
    GameObject* jet = r.f.Find("BSODA_Spray");
    ASSERT_NE(jet, nullptr);
    // The jet starts at the player and carries a solid ball of radius 0.5. If the two collided,
    // this tiny move would shift the player by more than the 0.03 the check lets through.
    r.player->cc->Move(Vector3(0.01f, 0, 0)); // a move pushes the controller out of what it is in
    EXPECT_NEAR(Distance(r.player->transform().position(), start), 0.01f, 0.02f);
    r.f.StepSeconds(0.5);
    // At 20 units per second, 0.5 s gives about 10 units, so 8 leaves some slack.
    EXPECT_GT(jet->transform().position().z, start.z + 8) << "flying where the camera looks";
    EXPECT_EQ(r.player->guiltType, "drink");
}

TEST(OfficeEscape, LeavingTheOfficeBeforeTheLockEndsIsGuilt) {
    struct Case {
        const char* what;
        const char* trigger;
        float lock, guiltBefore;
        bool withDoor;
        float guiltAfter;
        const char* type;
    };
    // A guiltAfter equal to the lock stands for the lock time left, which is a little under 15
    // once some frames have run. In the second row the 20 already there exceeds it, so both amount
    // and type stay.
    const Case cases[] = {
        {"escape from a detention", "Office Trigger", 15, 0, true, 15, "escape"},
        {"bigger guilt stays", "Office Trigger", 15, 20, true, 20, "running"},
        {"another room", "Faculty Trigger", 15, 0, true, 0, ""},
        {"no office door set", "Office Trigger", 15, 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        ItemRig r;
        // At 30 ahead the door is clear of the room volume and of the sideways move; the test
        // needs it for its lock time.
        DoorScript* door = Door(r, 30, false);
        door->LockDoor(c.lock);
        if (c.withDoor) r.player->door = door;
        r.player->guilt = c.guiltBefore;
        r.player->guiltType = c.guiltBefore > 0 ? "running" : "";
        GameObject* room = r.f.Create(c.trigger);
        room->layer = Layers::IgnoreRaycast;
        room->transform().SetPosition(r.player->transform().position());
        auto* volume = room->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {10, 10, 10};
        Physics::SyncTransforms();
        // The volume has to register the player inside before it can register the leaving, so
        // these frames come before the move.
        r.f.Step(3);
        const float lockLeft = door->lockTime;
        // The volume reaches 5 units from the player's starting point, so 12 sideways takes the
        // player right out of it.
        r.player->cc->Move(Vector3(-12, 0, 0));
        r.f.Step(3);
        EXPECT_NEAR(r.player->guilt, c.guiltAfter > 0 && c.guiltAfter == c.lock ? lockLeft : c.guiltAfter,
                    0.1f)
            << c.what;
        EXPECT_EQ(r.player->guiltType, c.type) << c.what;
    }
}
