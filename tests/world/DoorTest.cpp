/*
 * Checks a classroom door's timers, lock, noise and sound by stepping frames and reading its state
 * after them. Apart from the bare door at the end, a test builds a rig and a door, runs a first
 * frame, then acts through the left button, a moving character or direct calls on the door. Frames
 * last 1/64 s, which a float holds exactly, so a time in seconds is a whole number of frames and a
 * test can stop one frame short of a change. Two tests put a timer's end and a click into the same
 * frame to pin their order.
 */
#include "DoorRig.h"

#include <gtest/gtest.h>

using namespace engine;
using worldtest::ClassDoor;
using worldtest::DoorRig;

namespace {

// Compares the material objects themselves, so another material of the same colour would not
// match.
bool ShowsBoth(const ClassDoor& d, const std::shared_ptr<Material>& m) {
    return d.inside->sharedMaterial() == m && d.outside->sharedMaterial() == m;
}

} // namespace

TEST(Door, ClickOpensForThreeSecondsThenClosesWithItsSound) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    EXPECT_FALSE(d.door->DoorOpen());
    EXPECT_TRUE(d.BarriersOn());

    r.ClickFrame();
    EXPECT_TRUE(d.door->DoorOpen());
    EXPECT_TRUE(d.BarriersOff());
    EXPECT_TRUE(ShowsBoth(d, r.open));
    EXPECT_TRUE(d.audio->isPlaying()) << "the open sound";
    EXPECT_FLOAT_EQ(d.door->OpenTime(), 3);
    ASSERT_EQ(r.morvo->heard.size(), 1u);
    EXPECT_EQ(r.morvo->heard[0].where, d.root->transform().position());
    EXPECT_FLOAT_EQ(r.morvo->heard[0].priority, 1);

    // 3 s are 192 frames of 1/64 s: the open timer runs before the closing test, so the door
    // closes in the frame its time reaches 0, not one frame later.
    r.f.Step(191);
    EXPECT_TRUE(d.door->DoorOpen());
    // The blip lasts 2205 / 44100 = 0.05 s, a little over three frames. Silence here means that a
    // sound heard after the next frame is the closing one.
    EXPECT_FALSE(d.audio->isPlaying());
    r.f.Step();
    EXPECT_FALSE(d.door->DoorOpen());
    EXPECT_TRUE(d.BarriersOn());
    EXPECT_TRUE(ShowsBoth(d, r.closed));
    EXPECT_TRUE(d.audio->isPlaying()) << "the closing sound";
    EXPECT_EQ(r.morvo->heard.size(), 1u) << "closing is no noise";
}

TEST(Door, LockRunsOutBeforeTheClickOfTheSameFrame) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    // Taking 1/64 from 1 sixty-four times leaves no rounding error, so the time can be expected to
    // be 0 while the flag still stands; the flag falls one frame later.
    d.door->LockDoor(1);
    EXPECT_TRUE(d.door->DoorLocked());
    r.f.Step(64); // lockTime reaches exactly 0, still locked
    EXPECT_TRUE(d.door->DoorLocked());
    EXPECT_FLOAT_EQ(d.door->lockTime, 0);
    r.ClickFrame(); // the lock step unlocks first, then the click opens
    EXPECT_FALSE(d.door->DoorLocked());
    EXPECT_TRUE(d.door->DoorOpen());
}

TEST(Door, ClosingThenAClickInTheSameFrameLeavesItOpen) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    // Click runs two frames: the one that opens the door and one that takes the first 1/64 s off
    // its 3 s. With the 190 below that makes 191, so the next click falls into the 192nd frame,
    // where the time runs out.
    r.Click();
    r.f.Step(190); // the next frame closes it
    r.ClickFrame();
    EXPECT_TRUE(d.door->DoorOpen()) << "closed, then opened again by the click";
    EXPECT_TRUE(d.BarriersOff());
    // The timer step of this frame ran before the click, so the new time is still the full 3 s.
    EXPECT_FLOAT_EQ(d.door->OpenTime(), 3);
    EXPECT_EQ(r.morvo->heard.size(), 2u);
}

TEST(Door, ClicksThatDoNotOpen) {
    struct Case {
        const char* what;
        float distance; // of the player from the door, reach 15
        bool locked, blocked, paused, opens;
    };
    // The first row is the control that does open. Against the second row it shows a strict
    // comparison: 14 is below the reach of 15, 15 is not.
    const Case cases[] = {
        {"within reach", 14, false, false, false, true},
        {"at exactly the reach", 15, false, false, false, false},
        {"beyond reach", 16, false, false, false, false},
        {"locked", 5, true, false, false, false},
        {"aim meets another collider first", 5, false, true, false, false},
        {"time scale 0", 5, false, false, true, false},
    };
    for (const Case& c : cases) {
        DoorRig r;
        ClassDoor d = r.Door();
        r.PlaceMarker(d, c.distance);
        // The box stands at z = 5 on the line of aim, between the camera at z = 0 and the click
        // collider, whose front is at 10 - 0.6 = 9.4.
        if (c.blocked) {
            GameObject* box = r.f.Create("Box");
            box->transform().SetPosition({0, 4, 5});
            box->AddComponent<BoxCollider>();
            Physics::SyncTransforms();
        }
        r.f.Step();
        if (c.locked) d.door->LockDoor(60);
        if (c.paused) Time::timeScale = 0;
        r.ClickFrame();
        // The time scale is global and not part of the rig, so it is put back before the next
        // case. No frame runs between here and the checks, which see what the click left.
        Time::timeScale = 1;
        EXPECT_EQ(d.door->DoorOpen(), c.opens) << c.what;
        EXPECT_EQ(d.BarriersOff(), c.opens) << c.what;
        EXPECT_EQ(d.audio->isPlaying(), c.opens) << c.what;
        EXPECT_EQ(r.morvo->heard.size(), c.opens ? 1u : 0u) << c.what;
    }
}

TEST(Door, ClickingAnOpenDoorIsANoiseAndRestartsItsTimeWithoutASound) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    r.Click();
    r.f.Step(100);
    EXPECT_FALSE(d.audio->isPlaying());
    r.ClickFrame();
    EXPECT_FALSE(d.audio->isPlaying()) << "already open: no open sound";
    EXPECT_FLOAT_EQ(d.door->OpenTime(), 3);
    EXPECT_EQ(r.morvo->heard.size(), 2u);
    // Of the first click's 192 frames, 1 + 100 + 1 = 102 had passed after the second click.
    // Without the restart the door would close 90 frames into this step.
    r.f.Step(191);
    EXPECT_TRUE(d.door->DoorOpen()) << "3 s from the second click";
}

TEST(Door, AnInactiveTeacherHearsNothingButTheDoorOpens) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.morvo->gameObject().SetActive(false);
    r.f.Step();
    r.ClickFrame();
    EXPECT_TRUE(d.door->DoorOpen());
    EXPECT_TRUE(r.morvo->heard.empty());
    // Now the object is active and its script is disabled. The 200 frames below outlast the 192 of
    // the open time, so the second click meets a shut door.
    r.morvo->gameObject().SetActive(true);
    r.morvo->SetEnabled(false);
    r.f.Step(200);
    r.ClickFrame();
    EXPECT_TRUE(d.door->DoorOpen());
    EXPECT_TRUE(r.morvo->heard.empty()) << "a disabled teacher is not active either";
}

TEST(Door, SilencedDoorOpensFourTimesQuietlyAndCharactersDoNotUseItUp) {
    DoorRig r;
    ClassDoor d = r.Door();
    GameObject* npc = r.Mover("Playtime", Tags::NPC);
    r.f.Step();
    d.door->SilenceDoor();
    EXPECT_EQ(d.door->silentOpens, 4);

    for (int opening = 1; opening <= 4; ++opening) {
        r.ClickFrame();
        EXPECT_TRUE(d.door->DoorOpen()) << opening;
        EXPECT_FALSE(d.audio->isPlaying()) << "no open sound at opening " << opening;
        EXPECT_EQ(d.door->silentOpens, 4 - opening);
        // At x = 2 the character is inside the door's volume, which is 6 wide, but beside the aim
        // along x = 0, so it does not get in the way of the clicks.
        if (opening == 2) {
            // A character walks through meanwhile: silent, and the count stays.
            r.MoveTo(npc, {2, 0, 8});
            r.f.Step(8);
            EXPECT_FALSE(d.audio->isPlaying());
            EXPECT_EQ(d.door->silentOpens, 2);
            r.MoveTo(npc, {-60, 0, 60});
        }
        r.f.StepUntil([&] { return !d.door->DoorOpen(); }, 400);
        // The count drops when the door opens, so the first three closings find 3, 2 and 1 left
        // and are silent, while the fourth finds 0 and sounds.
        EXPECT_EQ(d.audio->isPlaying(), opening == 4) << "closing after opening " << opening;
        // Without this wait the fourth closing sound could still be playing when the fifth opening
        // is checked for its own.
        r.Quiet();
    }
    EXPECT_TRUE(r.morvo->heard.empty()) << "silenced openings are no noise";

    r.ClickFrame();
    EXPECT_TRUE(d.audio->isPlaying()) << "the fifth opening sounds again";
    EXPECT_EQ(r.morvo->heard.size(), 1u);
    EXPECT_EQ(d.door->silentOpens, 0);
}

TEST(Door, CharactersOpenAnUnlockedDoorByStandingInItWithoutNoise) {
    DoorRig r;
    ClassDoor d = r.Door();
    GameObject* npc = r.Mover("Gotta Sweep", Tags::NPC);
    GameObject* player = r.Mover("Player", Tags::Player);
    GameObject* other = r.Mover("Crate", "Untagged");
    r.f.Step();

    // The player and the crate stay in the volume to the end, so the closing further down also
    // shows that they do not hold the door open.
    r.MoveTo(player, {2, 0, 8});
    r.MoveTo(other, {-2, 0, 12});
    r.f.Step(10);
    EXPECT_FALSE(d.door->DoorOpen()) << "only characters tagged NPC open it";

    r.MoveTo(npc, {2, 0, 12});
    EXPECT_TRUE(r.f.StepUntil([&] { return d.door->DoorOpen(); }, 10));
    EXPECT_TRUE(d.BarriersOff());
    EXPECT_TRUE(d.audio->isPlaying()) << "the door still sounds";
    EXPECT_TRUE(r.morvo->heard.empty()) << "but the teacher hears nothing";

    // Standing in it keeps it open well past 3 s; leaving lets it close 3 s later.
    r.f.Step(400);
    EXPECT_TRUE(d.door->DoorOpen());
    r.MoveTo(npc, {-60, 0, 60});
    r.f.Step(4);
    EXPECT_TRUE(d.door->DoorOpen());
    EXPECT_TRUE(r.f.StepUntil([&] { return !d.door->DoorOpen(); }, 200));

    d.door->LockDoor(60);
    r.Quiet();
    r.MoveTo(npc, {2, 0, 12});
    r.f.Step(20);
    EXPECT_FALSE(d.door->DoorOpen()) << "a locked door keeps characters out";
}

TEST(Door, LockingAnOpenDoorLetsItCloseThenKeepsItShut) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    r.Click();
    // 10 s are 640 frames, so the lock outlives the 192 frames of open time and is still on when
    // the door shuts. Its end falls within the 1000 frames allowed below.
    d.door->LockDoor(10);
    EXPECT_TRUE(d.door->DoorOpen()) << "the lock does not shut it";
    EXPECT_TRUE(d.BarriersOff());
    r.f.StepUntil([&] { return !d.door->DoorOpen(); }, 400);
    EXPECT_TRUE(d.door->DoorLocked());
    EXPECT_TRUE(d.BarriersOn());

    r.Click();
    EXPECT_FALSE(d.door->DoorOpen()) << "locked: the click does nothing";
    EXPECT_EQ(r.morvo->heard.size(), 1u);

    r.f.StepUntil([&] { return !d.door->DoorLocked(); }, 1000);
    r.Click();
    EXPECT_TRUE(d.door->DoorOpen());
}

TEST(Door, UnlockAndOpenFromOutsideIgnoreTheLockRules) {
    DoorRig r;
    ClassDoor d = r.Door();
    r.f.Step();
    // No frame runs from here on, so the results come from the calls themselves and not from a
    // timer.
    d.door->LockDoor(30);
    d.door->UnlockDoor();
    EXPECT_FALSE(d.door->DoorLocked());
    EXPECT_FLOAT_EQ(d.door->lockTime, 30) << "only the flag";
    d.door->LockDoor(30);
    d.door->OpenDoor(); // the key's way in: the lock is the caller's business
    EXPECT_TRUE(d.door->DoorOpen());
    EXPECT_TRUE(r.morvo->heard.empty()) << "only the player's click is a noise";
}

TEST(Door, MissingPartsAreSkipped) {
    DoorRig r;
    GameObject* go = r.f.Create("Bare Door");
    // The test gives this door no collider, sound, material or teacher. The calls and the 300
    // frames still take it through opening, closing after 192 frames and the end of a 1 s lock,
    // where those parts would be used.
    auto* door = go->AddComponent<DoorScript>();
    door->openingDistance = 100;
    r.f.Step();
    r.ClickFrame();
    door->OpenDoor();
    door->LockDoor(1);
    r.f.Step(300);
    EXPECT_FALSE(door->DoorOpen());
    EXPECT_FALSE(door->DoorLocked());
}
