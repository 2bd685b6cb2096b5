/*
 * Steps a swinging door through simulated frames and checks its lock, its look, its sounds and
 * what the teacher hears. Each test builds its own DoorRig, sets the notebook count on the
 * controller and steps so that the door can take it in; LockDoor is checked both straight after
 * the call and after further frames. A mover is put on the door to start an entry and sent far
 * away to end it. Frame counts stand for time, at 64 frames a second, so changing a step count
 * changes which side of a time limit is tested.
 */
#include "DoorRig.h"

#include <gtest/gtest.h>

using namespace engine;
using worldtest::DoorRig;
using worldtest::SwingDoor;

namespace {

// Compares pointers, not colours: another material that looks the same does not pass. Both sides
// must agree.
bool ShowsBoth(const SwingDoor& d, const std::shared_ptr<Material>& m) {
    return d.inside->sharedMaterial() == m && d.outside->sharedMaterial() == m;
}
// The flag, the barrier and the obstacle have to change together, so all three are checked.
bool Locked(const SwingDoor& d) {
    return d.door->bDoorLocked && d.barrier->enabled() && d.obstacle->activeSelf();
}
// Not simply the opposite of Locked: a door whose flag is cleared while its barrier still blocks
// fails both checks, which exposes a half-made change.
bool Unlocked(const SwingDoor& d) {
    return !d.door->bDoorLocked && !d.barrier->enabled() && !d.obstacle->activeSelf();
}

} // namespace

TEST(SwingingDoor, SecondNotebookUnlocksItWhateverLockIsLeft) {
    DoorRig r;
    SwingDoor d = r.Swing();
    EXPECT_TRUE(d.door->bDoorLocked) << "locked before the first frame";
    r.f.Step();
    r.gc->SetNotebooks(1);
    r.f.Step(10);
    EXPECT_TRUE(Locked(d)) << "one notebook is not enough";
    EXPECT_FALSE(d.door->RequirementMet());

    // A timed lock is laid over the missing notebooks. After 64 frames, one second, 14 of its 15
    // seconds remain, so the unlock below cannot come from the lock running out.
    d.door->LockDoor(15);
    r.f.Step(64);
    EXPECT_TRUE(Locked(d));
    EXPECT_TRUE(ShowsBoth(d, r.locked));
    r.gc->SetNotebooks(2);
    r.f.Step();
    EXPECT_TRUE(d.door->RequirementMet());
    EXPECT_TRUE(Unlocked(d)) << "14 s of lock were left";
    EXPECT_TRUE(ShowsBoth(d, r.closed));
}

TEST(SwingingDoor, AnExpiredLockBeforeTheRequirementDoesNotUnlock) {
    DoorRig r;
    SwingDoor d = r.Swing();
    r.f.Step();
    d.door->LockDoor(1);
    // 200 frames are about 3.1 s, well past the 1 s lock, which leaves the notebook requirement as
    // the only thing holding the door.
    r.f.Step(200);
    EXPECT_TRUE(Locked(d)) << "the lock ran out but the player holds no notebooks";
}

TEST(SwingingDoor, YellowLockHoldsFifteenSecondsWithTheObstacleActive) {
    DoorRig r;
    SwingDoor d = r.Swing();
    r.gc->SetNotebooks(2);
    r.f.Step();
    ASSERT_TRUE(Unlocked(d));

    d.door->LockDoor(15);
    // No frame is stepped between the call and these checks: LockDoor must change flag, barrier,
    // obstacle and look by itself.
    EXPECT_TRUE(Locked(d));
    EXPECT_TRUE(ShowsBoth(d, r.locked));
    EXPECT_FLOAT_EQ(d.door->LockTime(), 15);
    // 15 s are 960 frames of 1/64 s; the frame after the time reaches 0 unlocks.
    r.f.Step(960);
    // Still locked with no time left, because the unlocking belongs to the next frame. 1/64 is
    // exact in binary, so the countdown can be expected to land on 0.
    EXPECT_TRUE(Locked(d));
    EXPECT_FLOAT_EQ(d.door->LockTime(), 0);
    r.f.Step();
    EXPECT_TRUE(Unlocked(d));
    EXPECT_TRUE(ShowsBoth(d, r.closed));
}

TEST(SwingingDoor, PlayerGoingThroughIsANoiseCharactersOnlySound) {
    // One row per kind of visitor: the first five fields set the scene, `sound` and `noise` are
    // what must follow.
    struct Case {
        const char* what;
        int notebooks;
        const char* tag;
        bool teacherActive, yellowLock;
        bool sound, noise;
    };
    const Case cases[] = {
        {"player with two notebooks", 2, Tags::Player, true, false, true, true},
        {"player with one notebook", 1, Tags::Player, true, false, false, false},
        {"character", 2, Tags::NPC, true, false, true, false},
        {"untagged thing", 2, "Untagged", true, false, true, false},
        {"player, teacher away", 2, Tags::Player, false, false, true, false},
        {"player, door under the yellow lock", 5, Tags::Player, true, true, false, false},
    };
    for (const Case& c : cases) {
        // A fresh rig for each row keeps sounds and heard noises of one case out of the next.
        DoorRig r;
        SwingDoor d = r.Swing();
        GameObject* who = r.Mover("Walker", c.tag);
        r.gc->SetNotebooks(c.notebooks);
        r.morvo->gameObject().SetActive(c.teacherActive);
        r.f.Step();
        // Laid after the step that meets the notebook requirement. Laid earlier, it would be
        // lifted when the requirement is met, as the first test shows.
        if (c.yellowLock) d.door->LockDoor(15);
        r.MoveTo(who, d.root->transform().position());
        r.f.Step(2); // a fixed step or two: the blip still sounds
        EXPECT_EQ(d.audio->isPlaying(), c.sound) << c.what;
        // Must be an ASSERT, since heard[0] is read next and an empty list would be indexed out of
        // range.
        ASSERT_EQ(r.morvo->heard.size(), c.noise ? 1u : 0u) << c.what;
        if (c.noise) {
            EXPECT_EQ(r.morvo->heard[0].where, d.root->transform().position()) << c.what;
            EXPECT_FLOAT_EQ(r.morvo->heard[0].priority, 1) << c.what;
        }
        // Standing in it is no new entry.
        r.Quiet();
        r.f.Step(30);
        EXPECT_FALSE(d.audio->isPlaying()) << c.what;
        EXPECT_EQ(r.morvo->heard.size(), c.noise ? 1u : 0u) << c.what;
    }
}

TEST(SwingingDoor, SwingsOpenWhileSomethingStandsInItAndTwoSecondsAfter) {
    DoorRig r;
    SwingDoor d = r.Swing();
    GameObject* who = r.Mover("Walker", Tags::NPC);
    r.f.Step();
    r.MoveTo(who, d.root->transform().position());
    r.f.Step(20);
    EXPECT_FALSE(d.door->bDoorOpen) << "locked: it does not swing";
    EXPECT_TRUE(ShowsBoth(d, r.locked));

    r.gc->SetNotebooks(2);
    // The walker has stood here since before the unlock, so the door must open for something
    // already inside, without a new entry.
    r.f.Step(4);
    EXPECT_TRUE(d.door->bDoorOpen);
    EXPECT_TRUE(ShowsBoth(d, r.open));
    EXPECT_FALSE(d.barrier->enabled()) << "opening is a look; the barrier stays off";
    // About 4.7 s, longer than the two seconds the door stays open once left, so presence must
    // keep renewing that time.
    r.f.Step(300);
    EXPECT_TRUE(d.door->bDoorOpen);

    r.MoveTo(who, {-60, 0, 60});
    r.f.Step(100); // about 1.5 s
    EXPECT_TRUE(d.door->bDoorOpen);
    // With the 100 frames above this allows 160 in all, so the door has to shut between about 1.6
    // and 2.5 s after the walker left.
    EXPECT_TRUE(r.f.StepUntil([&] { return !d.door->bDoorOpen; }, 60));
    EXPECT_TRUE(ShowsBoth(d, r.closed));

    // Locked while something stands in it: it looks locked and stays shut.
    r.MoveTo(who, d.root->transform().position());
    r.f.Step(4);
    d.door->LockDoor(15);
    r.f.Step(200);
    EXPECT_TRUE(d.door->bDoorLocked);
    EXPECT_TRUE(ShowsBoth(d, r.locked));
}

TEST(SwingingDoor, LampShowsOpenBeforeLockedBeforeClosed) {
    DoorRig r;
    SwingDoor d = r.Swing();
    GameObject* lampGo = r.f.Create("Lamp");
    auto* mesh = lampGo->AddComponent<MeshRenderer>();
    auto* lamp = lampGo->AddComponent<DarkDoorScript>();
    lamp->door = d.door;
    lamp->mesh = mesh;
    lamp->lightDoo0 = Material::Colored({0, 1, 0, 1});
    lamp->lightDoo60 = Material::Colored({1, 1, 0, 1});
    lamp->lightDooLock = Material::Colored({1, 0, 0, 1});
    r.f.Step();
    EXPECT_EQ(mesh->sharedMaterial(), lamp->lightDooLock) << "the door starts locked";
    r.gc->SetNotebooks(2);
    // Two frames, so the lamp has a chance to see the unlocked door even if it updates before the
    // door does.
    r.f.Step(2);
    EXPECT_EQ(mesh->sharedMaterial(), lamp->lightDoo0) << "unlocked by the second notebook";

    // The door held still, its flags set by hand.
    d.door->SetEnabled(false);
    struct Case {
        bool open, locked;
        std::shared_ptr<Material> shows;
    };
    // The last row decides the order: with both flags set the lamp shows lightDoo60, not
    // lightDooLock.
    const Case cases[] = {{false, false, lamp->lightDoo0},
                          {true, false, lamp->lightDoo60},
                          {false, true, lamp->lightDooLock},
                          {true, true, lamp->lightDoo60}};
    for (const Case& c : cases) {
        d.door->bDoorOpen = c.open;
        d.door->bDoorLocked = c.locked;
        r.f.Step();
        EXPECT_EQ(mesh->sharedMaterial(), c.shows) << "open " << c.open << ", locked " << c.locked;
    }
}

TEST(SwingingDoor, MissingPartsAreSkipped) {
    DoorRig r;
    GameObject* go = r.f.Create("Bare Swinging Door");
    auto* door = go->AddComponent<SwingingDoorScript>();
    GameObject* lampGo = r.f.Create("Bare Lamp");
    lampGo->AddComponent<DarkDoorScript>()->door = door;
    GameObject* who = r.Mover("Walker", Tags::Player);
    r.f.Step();
    door->LockDoor(1);
    r.MoveTo(who, go->transform().position());
    // Chiefly a check that nothing crashes without panes, sound, barrier or controller. The 100
    // frames also outlast the 1 s lock.
    r.f.Step(100);
    EXPECT_TRUE(door->bDoorLocked) << "no controller: no notebooks";
}

TEST(SwingingDoor, SwingsShutWithItsOwnSoundOnceWhenTheLastThingHasGone) {
    DoorRig r;
    SwingDoor d = r.Swing();
    d.door->doorClose = worldtest::Blip("swingShut");
    GameObject* who = r.Mover("Walker", Tags::NPC);
    r.gc->SetNotebooks(2);
    r.f.Step();
    r.MoveTo(who, d.root->transform().position());
    r.f.Step(2);
    EXPECT_TRUE(d.audio->isPlaying()) << "the swing as it opens";
    r.MoveTo(who, {-60, 0, 60});
    // Ten frames let the opening sound end, yet are far fewer than two seconds, so the door is
    // still open and the next sound can only be the shutting one.
    r.f.Step(10);
    EXPECT_FALSE(d.audio->isPlaying());
    ASSERT_TRUE(r.f.StepUntil([&] { return !d.door->bDoorOpen; }, 200));
    EXPECT_TRUE(d.audio->isPlaying()) << "the flaps settling as it shuts";
    r.f.Step(10);
    EXPECT_FALSE(d.audio->isPlaying());
    r.f.Step(100);
    EXPECT_FALSE(d.audio->isPlaying()) << "a shut door sounds once";

    // A lock shuts nothing that sounds: the door only looks locked.
    d.door->LockDoor(1);
    r.f.Step(2);
    EXPECT_FALSE(d.audio->isPlaying());
}
