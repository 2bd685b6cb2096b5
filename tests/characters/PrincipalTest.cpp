// The principal: half a second of unbroken sight of a guilty player, the rule line by guilt kind,
// the detention (carry, lock, announcement, the teacher's hearing), the whistle's summon, the
// office volume and the bully chase.
#include "PrincipalRig.h"

#include "engine/core/Time.h"

#include <gtest/gtest.h>

using namespace engine;
using chartest::PrincipalRig;
using chartest::Queued;

namespace {

// Stops just short of the half second twice, once to break the sight and once to let it finish,
// which shows that the count restarts from zero instead of adding up.
TEST(PrincipalWatch, HalfASecondOfUnbrokenSightMakesHimAngry) {
    // Frames of 0.01 s: a physics step every other frame, so the count is read to the hundredth.
    vtest::FixtureOptions o;
    o.frameTime = 0.01;
    PrincipalRig r(o);
    // Guilt is set while the wall still stands, so the count cannot begin before the wall is taken
    // away.
    r.Guilty("running");
    r.SetWall(false);
    // 0.49 s of sight, then one step behind the wall: the count starts again.
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->timeSeenRuleBreak >= 0.485f; }, 1.0));
    EXPECT_TRUE(r.principal->seesRuleBreak);
    EXPECT_FALSE(r.principal->angry);
    r.SetWall(true);
    // Two frames of 0.01 s contain one physics step, enough for the wall to be noticed and the
    // count dropped.
    r.f.Step(2);
    EXPECT_FALSE(r.principal->seesRuleBreak);
    EXPECT_FLOAT_EQ(r.principal->timeSeenRuleBreak, 0.0f);
    r.SetWall(false);
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->timeSeenRuleBreak >= 0.485f; }, 1.0));
    EXPECT_FALSE(r.principal->angry) << "sight must be unbroken for the whole half second";
    // About 0.01 s of sight is still needed, so a few frames are enough; a longer wait could hide
    // a limit above half a second.
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->angry; }, 0.05));
    // Becoming angry ends the watch: flag and count are reset, and he heads for the player.
    EXPECT_FALSE(r.principal->seesRuleBreak);
    EXPECT_FLOAT_EQ(r.principal->timeSeenRuleBreak, 0.0f);
    EXPECT_EQ(r.agent->destination(), r.playerPos());
}

TEST(PrincipalWatch, NoRuleBreakWithoutGuiltSightOrOutsideTheOffice) {
    struct Case {
        const char* what;
        float guilt;
        bool wall;
        bool inOffice;
    };
    // Each row spoils one condition and leaves the other two in place: no guilt, no sight, or
    // being in the office.
    const Case cases[] = {
        {"an innocent player in sight", 0, false, false},
        {"a guilty player behind a wall", 5, true, false},
        {"a guilty player seen from the office", 5, false, true},
    };
    for (const Case& c : cases) {
        PrincipalRig r;
        r.Guilty("running", c.guilt);
        r.SetWall(c.wall);
        r.principal->inOffice = c.inOffice; // no office volume here: nothing clears it
        // At the default frame rate this is a full second, twice the sight he would need to become
        // angry.
        r.f.Step(60);
        EXPECT_FALSE(r.principal->angry) << c.what;
        EXPECT_FALSE(r.principal->seesRuleBreak) << c.what;
    }
}

TEST(PrincipalWatch, TheRuleLineFollowsTheGuiltKindAndAnUnknownKindQueuesNothing) {
    struct Case {
        const char* type;
        const char* line; // null: none
    };
    const Case cases[] = {{"faculty", "noFaculty"}, {"running", "noRunning"}, {"drink", "noDrinking"},
                          {"escape", "noEscaping"}, {"sneaking", nullptr},    {"", nullptr}};
    for (const Case& c : cases) {
        PrincipalRig r;
        // An earlier clip makes the clearing visible: a known kind must leave exactly its own
        // line, an unknown kind nothing at all.
        r.queue->QueueAudio(chartest::Clip("said before"));
        r.Guilty(c.type);
        r.SetWall(false);
        // He becomes angry even for an unknown kind; the kind decides the line, not the chase.
        ASSERT_TRUE(r.RunUntil([&] { return r.principal->angry; }, 1.0)) << c.type;
        const auto queued = Queued(*r.queue);
        if (!c.line) {
            EXPECT_TRUE(queued.empty()) << c.type << ": the queue is still cleared";
        } else {
            ASSERT_EQ(queued.size(), 1u) << c.type;
            EXPECT_EQ(queued[0]->name(), c.line) << c.type;
        }
    }
}

// Follows one detention from contact to announcement. He is made angry by hand, so the half second
// of sight plays no part here.
TEST(PrincipalDetention, CarriesThePlayerLocksTheDoorAndCallsTheTeacher) {
    PrincipalRig r;
    // A quiet teacher far off, whose own player has no collider (so it never sees and forgets).
    GameObject* teacherGo = r.f.Create("Morvo");
    teacherGo->transform().SetPosition({50, 0, 50});
    teacherGo->AddComponent<NavMeshAgent>();
    auto* teacher = teacherGo->AddComponent<MorvoScript>();
    teacher->baseTime = 1000;
    teacher->player = &r.f.Create("Nobody")->transform();
    r.principal->morvoScript = teacher;
    r.f.Step();

    r.principal->angry = true;
    // Set to 1 so that the 0 expected later can only come from the detention.
    r.playerScript->principalBugFixer = 1;
    r.Touch();
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->detentions() == 1; }, 0.5));
    EXPECT_FALSE(r.principal->angry);
    EXPECT_TRUE(r.principal->inOffice);
    // The cooldown starts at 5 and may already have run for a few frames when it is read.
    EXPECT_GT(r.principal->coolDown, 4.9f) << "5 s before he wanders off again";
    EXPECT_EQ(r.playerScript->principalBugFixer, 0);
    EXPECT_EQ(r.at(), r.principal->officePosition);
    EXPECT_TRUE(r.agent->isStopped());
    EXPECT_EQ(r.playerPos(), r.principal->officePlayerPosition);
    // Turned to face the principal at his own height: the office spot lies straight ahead (+z).
    const Vector3 fwd = r.playerGo->transform().forward();
    EXPECT_NEAR(fwd.z, 1.0f, 1e-4f);
    EXPECT_NEAR(fwd.y, 0.0f, 1e-4f);
    EXPECT_TRUE(r.playerGo->GetComponent<CharacterController>()->enabled());
    ASSERT_EQ(r.door->locks.size(), 1u);
    EXPECT_FLOAT_EQ(r.door->locks[0], 1.0f);
    // A teacher who has heard nothing stays at priority 0, as the inactive one does below, so 8
    // shows that the call reached him.
    EXPECT_FLOAT_EQ(teacher->currentPriority, 8.0f);
    const auto queued = Queued(*r.queue);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[0]->name(), "delay");
    // The time clip is chosen with the index as it stood before this detention, so the first one
    // says time0 although detentions() already returns 1.
    EXPECT_EQ(queued[1]->name(), "time0");
    EXPECT_EQ(queued[2]->name(), "detention");
    // The scold is one of three, so only the start of its name is checked; rfind with position 0
    // matches at the beginning alone.
    EXPECT_EQ(queued[3]->name().rfind("scold", 0), 0u);
}

TEST(PrincipalDetention, TheIndexStopsAtFourAndEveryLockIsOneSecond) {
    PrincipalRig r;
    for (int n = 1; n <= 7; ++n) {
        // The rig's queue is switched off and plays nothing away, so it is emptied to let each
        // round count its own four clips.
        r.queue->ClearAudioQueue();
        r.principal->angry = true;
        // The previous detention left him marked as in the office, where contact gives no
        // detention; without this reset the second round would never finish.
        r.principal->inOffice = false;
        r.Touch();
        ASSERT_TRUE(r.RunUntil([&] { return !r.principal->angry; }, 0.5)) << "detention " << n;
        // The index rises after its clip is chosen and stops at 4. For n = 4 it reads 4 with clip
        // time3; for n = 5 it is still 4, now with time4, and later rounds repeat that.
        EXPECT_EQ(r.principal->detentions(), std::min(n, 4)) << n;
        const auto queued = Queued(*r.queue);
        ASSERT_EQ(queued.size(), 4u) << n;
        EXPECT_EQ(queued[1]->name(), "time" + std::to_string(std::min(n - 1, 4))) << n;
    }
    ASSERT_EQ(r.door->locks.size(), 7u);
    for (float lock : r.door->locks) EXPECT_FLOAT_EQ(lock, 1.0f);
    // Goes past both ends of the index range on purpose: -1, 5 and 6 must give one second too.
    for (int i = -1; i <= 6; ++i) EXPECT_EQ(r.principal->LockTimeAt(i), 1) << i;
}

TEST(PrincipalDetention, AnInactiveTeacherHearsNothingAndNoDoorIsNoCrash) {
    PrincipalRig r;
    GameObject* teacherGo = r.f.Create("Morvo");
    auto* teacher = teacherGo->AddComponent<MorvoScript>();
    teacher->player = &r.f.Create("Nobody")->transform();
    r.f.Step();
    // Switched off after a frame of normal life but still linked to the principal, so the
    // detention meets a teacher that exists and is inactive.
    teacherGo->SetActive(false);
    r.principal->morvoScript = teacher;
    r.principal->officeDoor = nullptr;
    r.principal->angry = true;
    r.Touch();
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->detentions() == 1; }, 0.5));
    EXPECT_FLOAT_EQ(teacher->currentPriority, 0.0f);
}

TEST(PrincipalSummon, TheWhistleBringsHimFastAndTouchingAnInnocentPlayerOnlySlowsHim) {
    PrincipalRig r;
    r.principal->QueueLine(chartest::Clip("coming"));
    // A null clip must be ignored, leaving the one real clip in the queue.
    r.principal->QueueLine(nullptr);
    ASSERT_EQ(Queued(*r.queue).size(), 1u);
    r.principal->Summoned();
    EXPECT_TRUE(r.principal->summoned());
    EXPECT_FLOAT_EQ(r.agent->speed, 100.0f);
    // Every frame re-aims at the player, wherever he walks.
    r.playerGo->transform().SetPosition({3, 4, 12});
    r.f.Step();
    EXPECT_EQ(r.agent->destination(), r.playerPos());

    r.Touch();
    // Taken after the touch has moved the player, so a later difference would mean the principal
    // carried him off.
    const Vector3 touchedAt = r.playerPos();
    ASSERT_TRUE(r.RunUntil([&] { return !r.principal->summoned(); }, 0.5));
    EXPECT_FLOAT_EQ(r.agent->speed, 30.0f);
    // Contact goes on for ten more frames after the summons has ended, which would bring out a
    // detention that came late.
    r.f.Step(10);
    EXPECT_EQ(r.principal->detentions(), 0);
    EXPECT_TRUE(r.door->locks.empty());
    EXPECT_EQ(r.playerPos(), touchedAt) << "an innocent player stays where he is";
}

TEST(PrincipalOffice, InTheOfficeVolumeHeIgnoresGuiltAndTheBullyAndGivesNoDetention) {
    PrincipalRig r;
    // The volume is centred on him and reaches 10 units to each side, so he stands inside it from
    // the start.
    chartest::Box(r.f, "Office Trigger", r.at() + Vector3(0, 5, 0), {20, 10, 20}, 2, true);
    GameObject* bullyGo = chartest::Box(r.f, "Its a Bully", {-6, 5, 0}, {2, 10, 2}, 0, true);
    auto* bully = bullyGo->AddComponent<BullyScript>();
    // With the script switched off, the guilt set below stays as the test puts it.
    bully->SetEnabled(false);
    r.principal->bully = &bullyGo->transform();
    r.principal->bullyScript = bully;
    r.f.Step(3); // the volume's contact lands first
    ASSERT_TRUE(r.principal->inOffice);
    // Both temptations are set after he is known to be inside; set earlier, he might react before
    // the volume's contact arrives.
    bully->guilt = 10;
    r.Guilty("running");
    r.SetWall(false);
    r.f.Step(60);
    EXPECT_TRUE(r.principal->inOffice);
    EXPECT_FALSE(r.principal->seesRuleBreak);
    EXPECT_FALSE(r.principal->angry);
    EXPECT_FALSE(r.principal->bullySeen);
    EXPECT_TRUE(Queued(*r.queue).empty());

    // A chase that began outside goes on inside, but contact gives no detention there.
    r.principal->angry = true;
    r.Touch();
    r.f.Step(30);
    EXPECT_TRUE(r.principal->angry);
    EXPECT_EQ(r.principal->detentions(), 0);

    // Out of the volume again, the next contact does.
    r.go->transform().SetPosition({0, 0, -60});
    Physics::SyncTransforms();
    r.f.Step(2);
    EXPECT_FALSE(r.principal->inOffice);
    r.Touch();
    ASSERT_TRUE(r.RunUntil([&] { return r.principal->detentions() == 1; }, 0.5));
}

TEST(PrincipalBully, ChasedOncePerSightingUntilTheBullyLeavesHisVolume) {
    PrincipalRig r;
    GameObject* bullyGo = chartest::Box(r.f, "Its a Bully", {-6, 5, -10}, {2, 10, 2}, 0, true);
    // The bully is moved about later in this test, so the box must not count as static.
    bullyGo->isStatic = false;
    auto* bully = bullyGo->AddComponent<BullyScript>();
    bully->SetEnabled(false);
    r.principal->bully = &bullyGo->transform();
    r.principal->bullyScript = bully;
    r.f.Step(10);
    EXPECT_FALSE(r.principal->bullySeen) << "a bully who bullies nobody is left alone";

    bully->guilt = 10;
    // Half a second of continued sight would queue the line many times over if bullySeen did not
    // hold it back.
    r.f.Step(30);
    EXPECT_TRUE(r.principal->bullySeen);
    EXPECT_EQ(r.agent->destination(), bullyGo->transform().position());
    ASSERT_EQ(Queued(*r.queue).size(), 1u) << "said once, however long he sees him";
    EXPECT_EQ(Queued(*r.queue)[0]->name(), "noBullying");

    // The bully walks into the principal's volume and out again: the next sighting counts anew.
    bullyGo->transform().SetPosition(r.at() + Vector3(0, 5, 0));
    Physics::SyncTransforms();
    r.f.Step(2);
    bullyGo->transform().SetPosition({-6, 5, -10});
    Physics::SyncTransforms();
    r.f.Step(1);
    r.f.Step(3);
    // The first line is still there because the queue is switched off, so the new sighting brings
    // the count to 2.
    EXPECT_EQ(Queued(*r.queue).size(), 2u);
}

} // namespace
