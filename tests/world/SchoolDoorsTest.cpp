// The doors of the real school: a classroom door clicked from within reach opens and closes again
// 3 s later; a swinging door opens up at the second notebook; each kind of door has its own sounds.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "src/game/GameControllerScript.h"
#include "src/world/DarkDoorScript.h"
#include "src/world/DoorScript.h"
#include "src/world/SwingingDoorScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>

using namespace engine;

namespace {

// Returns null when the scene has no T. Inactive objects are searched too, and on equal distances
// the first one found is kept. Starting from infinity lets the first candidate win without a
// special case.
template <class T> T* NearestTo(Vector3 p) {
    T* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (T* t : FindObjectsOfType<T>(true)) {
        const float d = Distance(t->transform().position(), p);
        if (d < bestD) best = t, bestD = d;
    }
    return best;
}

} // namespace

TEST(SchoolDoors, EveryDoorHasItsPartsAndLamp) {
    // A missing build fails the test here instead of skipping it, and ASSERT leaves the test
    // before anything tries to load the scene.
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    // Gives the scene's scripts their start-up frames, so that links they fill in themselves are
    // set before being checked.
    f.Step(2);
    const auto doors = FindObjectsOfType<DoorScript>(true);
    EXPECT_GT(doors.size(), 5u);
    for (DoorScript* d : doors) {
        const std::string& n = d->gameObject().name;
        EXPECT_TRUE(d->player && d->morvo && d->barrier && d->invisibleBarrier && d->trigger && d->inside &&
                    d->outside && d->doorOpen && d->doorClose && d->closed && d->open)
            << n;
        EXPECT_FLOAT_EQ(d->openingDistance, 15) << n;
        // The trigger must sit on a direct child of the door object, not on the door itself or
        // deeper down.
        EXPECT_EQ(&d->trigger->gameObject().transform().parent()->gameObject(), &d->gameObject()) << n;
    }
    const auto swings = FindObjectsOfType<SwingingDoorScript>(true);
    EXPECT_GT(swings.size(), 0u);
    for (SwingingDoorScript* s : swings)
        EXPECT_TRUE(s->gc && s->morvo && s->barrier && s->obstacle && s->inside && s->outside && s->closed &&
                    s->open && s->locked && s->doorOpen)
            << s->gameObject().name;
    const auto lamps = FindObjectsOfType<DarkDoorScript>(true);
    // Only the totals are compared: as many lamps as swinging doors. That each lamp is linked to a
    // door is checked in the loop below.
    EXPECT_EQ(lamps.size(), swings.size());
    for (DarkDoorScript* l : lamps)
        EXPECT_TRUE(l->door && l->mesh && l->lightDoo0 && l->lightDoo60 && l->lightDooLock)
            << l->gameObject().name;
    // Any warning or error that mentions "Door" fails the test with its own text, so a broken link
    // reported at start-up is named in the output.
    for (const auto& l : f.log())
        if (l.level != LogLevel::Info && l.text.find("Door") != std::string::npos) ADD_FAILURE() << l.text;
}

TEST(SchoolDoors, ClassroomDoorClickedFromReachOpensAndClosesAfterThreeSeconds) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    GameObject* player = f.Find("Player");
    ASSERT_NE(player, nullptr);
    DoorScript* door = NearestTo<DoorScript>(player->transform().position());
    ASSERT_NE(door, nullptr);

    // Stand in the hall 6 units before the door, facing it (its +z points into the room).
    const Transform& dt = door->transform();
    // Forward points into the room, so subtracting it lands in the hall. For a door at z = 20
    // facing +z, the player stands at z = 14, well within the opening distance of 15.
    const Vector3 stand = dt.position() - dt.forward() * 6.0f;
    player->transform().SetPosition({stand.x, 4, stand.z});
    // Only the door's yaw is copied, so the player looks level and straight at the door.
    player->transform().SetRotation(Euler(0, dt.eulerAngles().y, 0));
    // The player was moved directly through its transform; physics has to learn the new place
    // before rays and overlaps are tested against it.
    Physics::SyncTransforms();
    f.Step(3);
    // The closed state is checked before the click, so that the changes seen afterwards can only
    // come from the click.
    EXPECT_TRUE(door->barrier->enabled());
    EXPECT_FALSE(door->DoorOpen());

    f.Click();
    ASSERT_TRUE(door->DoorOpen()) << door->gameObject().name << " at " << dt.position().x << ", "
                                  << dt.position().z;
    EXPECT_FALSE(door->barrier->enabled());
    EXPECT_FALSE(door->invisibleBarrier->enabled());
    // Materials are compared as shared objects: both faces must carry the door's own open
    // material, not merely one that looks the same.
    EXPECT_EQ(door->inside->sharedMaterial(), door->open);
    EXPECT_EQ(door->outside->sharedMaterial(), door->open);

    // The two waits straddle the 3 seconds: still open after 2.8, closed by 3.1. The slack on
    // either side absorbs the length of a frame and the frames spent on the click.
    f.StepSeconds(2.8);
    EXPECT_TRUE(door->DoorOpen());
    f.StepSeconds(0.3);
    EXPECT_FALSE(door->DoorOpen());
    EXPECT_TRUE(door->barrier->enabled());
    // Closing must restore both barriers. If one stayed off, the door would look shut but could
    // still be passed or seen through by whatever relies on that barrier.
    EXPECT_TRUE(door->invisibleBarrier->enabled());
    EXPECT_EQ(door->outside->sharedMaterial(), door->closed);
}

TEST(SchoolDoors, SwingingDoorOpensUpAtTheSecondNotebook) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
    ASSERT_NE(gc, nullptr);
    const auto swings = FindObjectsOfType<SwingingDoorScript>(true);
    ASSERT_FALSE(swings.empty());
    // Proves that the doors start locked, with barrier and obstacle both in place; otherwise the
    // unlocking below could pass without anything having changed.
    for (SwingingDoorScript* s : swings) {
        EXPECT_TRUE(s->bDoorLocked);
        EXPECT_TRUE(s->barrier->enabled());
        EXPECT_TRUE(s->obstacle->activeSelf());
    }
    // One notebook is just under the threshold, so nothing may change yet. The frames in between
    // give the doors time to react if they wrongly would.
    gc->SetNotebooks(1);
    f.Step(2);
    for (SwingingDoorScript* s : swings) EXPECT_TRUE(s->bDoorLocked);

    gc->SetNotebooks(2);
    f.Step(2);
    for (SwingingDoorScript* s : swings) {
        EXPECT_FALSE(s->bDoorLocked) << s->gameObject().name;
        EXPECT_FALSE(s->barrier->enabled()) << s->gameObject().name;
        // The obstacle is a separate object from the barrier, so unlocking has to switch off both.
        EXPECT_FALSE(s->obstacle->activeSelf()) << s->gameObject().name;
    }
    // The lamps have to follow their doors: once these are unlocked, each lamp's mesh carries its
    // own lightDoo0 material.
    for (DarkDoorScript* l : FindObjectsOfType<DarkDoorScript>(true))
        EXPECT_EQ(l->mesh->sharedMaterial(), l->lightDoo0) << l->gameObject().name;
}

TEST(SchoolDoors, EachKindOfDoorSoundsItsOwnSize) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))
        << "no School scene or built assets (build the target assets)";
    vtest::Fixture f;
    ASSERT_TRUE(f.LoadScene("School"));
    f.Step(2);
    // Clip names by kind: the classroom doors, the office door, the swinging doors.
    std::set<std::string> classOpen, classClose, officeOpen, officeClose, swingOpen, swingClose;
    for (DoorScript* d : FindObjectsOfType<DoorScript>(true)) {
        ASSERT_TRUE(d->doorOpen && d->doorClose) << d->gameObject().name;
        // The office door runs the same script as the classroom doors, so only its object name
        // tells the two kinds apart.
        const bool office = d->gameObject().name == "Office Door";
        (office ? officeOpen : classOpen).insert(d->doorOpen->name());
        (office ? officeClose : classClose).insert(d->doorClose->name());
    }
    for (SwingingDoorScript* s : FindObjectsOfType<SwingingDoorScript>(true)) {
        ASSERT_TRUE(s->doorOpen && s->doorClose) << s->gameObject().name;
        swingOpen.insert(s->doorOpen->name());
        swingClose.insert(s->doorClose->name());
    }
    const std::set<std::string>* kinds[] = {&classOpen,   &classClose, &officeOpen,
                                            &officeClose, &swingOpen,  &swingClose};
    std::set<std::string> all;
    for (const auto* k : kinds) {
        // This must stop the test, not just record a failure: the next line reads the first
        // element, which an empty set does not have. It also catches two doors of one kind with
        // different clips.
        ASSERT_EQ(k->size(), 1u) << "one sound per kind of door and moment";
        all.insert(*k->begin());
    }
    // Each of the six sets adds one name, so the total is 6 only if all differ. If the office and
    // classroom doors shared an opening clip, it would be 5.
    EXPECT_EQ(all.size(), 6u) << "no two kinds or moments share a sound";
    for (DoorScript* d : FindObjectsOfType<DoorScript>(true)) {
        auto* a = d->gameObject().GetComponent<AudioSource>();
        ASSERT_NE(a, nullptr) << d->gameObject().name;
        EXPECT_FLOAT_EQ(a->spatialBlend, 1) << "a door is heard where it is";
    }
}
