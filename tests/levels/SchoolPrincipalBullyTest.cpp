// The principal and the bully in the real school: both wait for the hunt, their references are
// filled, the office spots lie in the office on the nav mesh, the faculty rooms make guilt, and a
// running player seen by the principal ends in the office with its door locked while the teacher
// turns to the noise.
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "src/audio/AudioQueueScript.h"
#include "src/characters/BullyScript.h"
#include "src/characters/DetentionTextScript.h"
#include "src/characters/FacultyTriggerScript.h"
#include "src/characters/MorvoScript.h"
#include "src/characters/PrincipalScript.h"
#include "src/game/GameControllerScript.h"
#include "src/player/DoorLink.h"
#include "src/player/PlayerScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The box counts as axis-aligned and unscaled: its centre offset is added to the world position as
// it stands and half the size is taken on each axis. Points exactly on a face count as inside.
bool Inside(const BoxCollider& box, const Vector3& p) {
    const Vector3 c = box.transform().position() + box.center;
    const Vector3 h = box.size * 0.5f;
    return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y && std::abs(p.z - c.z) <= h.z;
}

// Loads the built school and fetches the scripts the tests work on. The raw pointers refer to
// objects of the scene held by f, so they must not be used after this struct is gone. Without
// built assets the constructor returns early and they stay null, which is why the tests assert
// HaveBuiltScene before creating one.
struct School {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    PrincipalScript* principal = nullptr;
    BullyScript* bully = nullptr;
    PlayerScript* player = nullptr;
    School() {
        if (!vtest::Fixture::HaveBuiltScene("School")) return;
        const bool loaded = f.LoadScene("School");
        std::string errors;
        // Warnings and errors from the load become the failure text, so a failed load names its
        // cause. A load that succeeds passes even with warnings in the log.
        for (const LogLine& l : f.log())
            if (l.level >= LogLevel::Warning) errors += l.text + "\n";
        EXPECT_TRUE(loaded) << errors;
        f.Step(3);
        gc = f.Find("GameController")->GetComponent<GameControllerScript>();
        player = gc->player.get();
        // Both are reached through the controller's references rather than by name, so a test also
        // proves that wiring. A missing reference or script leaves the pointer null for the tests'
        // own asserts to report.
        if (gc->principal) principal = gc->principal->GetComponent<PrincipalScript>();
        if (gc->bully) bully = gc->bully->GetComponent<BullyScript>();
    }
};

TEST(SchoolPrincipal, BothStandReadyForTheHuntWithEveryReferenceFilled) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School")) << "build the target assets";
    School s;
    ASSERT_NE(s.principal, nullptr) << "the controller's principal carries a PrincipalScript";
    ASSERT_NE(s.bully, nullptr) << "the controller's bully carries a BullyScript";
    EXPECT_EQ(s.principal->gameObject().name, "Principal of the Thing");
    EXPECT_EQ(s.bully->gameObject().name, "Its a Bully");
    // The inactive state has to be checked before ActivateSpoopMode, which is what switches the
    // principal on.
    EXPECT_FALSE(s.principal->gameObject().activeSelf()) << "both come with the hunt";
    EXPECT_FALSE(s.bully->gameObject().activeSelf());
    s.gc->ActivateSpoopMode();
    s.f.Step(2);
    ASSERT_TRUE(s.principal->gameObject().activeInHierarchy());

    PrincipalScript& p = *s.principal;
    EXPECT_TRUE(p.officeDoor && p.player && p.playerScript && p.cc && p.bully && p.bullyScript &&
                p.morvoScript && p.wanderer && p.wanderTarget && p.agent && p.audioQueue &&
                p.quietAudioDevice);
    EXPECT_EQ(p.officeDoor->gameObject().name, "Office Door");
    // This compares the object itself, so a second door with the same name would fail.
    EXPECT_EQ(s.player->door.get(), p.officeDoor.get()) << "the player's door is the office door";
    EXPECT_TRUE(p.agent->isOnNavMesh());
    for (const auto& c : p.audTimes) EXPECT_NE(c, nullptr);
    for (const auto& c : p.audScolds) EXPECT_NE(c, nullptr);
    EXPECT_TRUE(p.audDetention && p.aud_Delay && p.audNoFaculty && p.audNoRunning && p.audNoDrinking &&
                p.audNoEscaping && p.audNoBullying && p.aud_Whistle);

    // The office spots are the map's markers, inside the office volume, on the mesh.
    GameObject* officeTrigger = s.f.FindAny("Office Trigger");
    ASSERT_NE(officeTrigger, nullptr);
    const auto* officeBox = officeTrigger->GetComponent<BoxCollider>();
    ASSERT_NE(officeBox, nullptr);
    EXPECT_EQ(s.f.FindAny("office_principal")->transform().position(), p.officePosition);
    EXPECT_EQ(s.f.FindAny("office_player")->transform().position(), p.officePlayerPosition);
    // The principal's spot is tested one unit higher than stored, so a spot at floor height is not
    // judged on the volume's lower edge. The player's spot is taken as it is.
    EXPECT_TRUE(Inside(*officeBox, p.officePosition + Vector3(0, 1, 0)));
    EXPECT_TRUE(Inside(*officeBox, p.officePlayerPosition));
    NavMeshHit hit;
    // A mesh point within one unit is enough, since the marker need not lie exactly on the mesh
    // surface.
    EXPECT_TRUE(NavMesh::SamplePosition(p.officePosition, hit, 1.0f));

    BullyScript& b = *s.bully;
    EXPECT_TRUE(b.gc && b.player && b.wanderer && b.wanderTarget && b.audioDevice && b.aud_Denied);
    for (const auto& c : b.aud_Taunts) EXPECT_NE(c, nullptr);
    for (const auto& c : b.aud_Thanks) EXPECT_NE(c, nullptr);
    EXPECT_LT(b.transform().position().y, 0.0f) << "out of the halls while he waits";

    // Both faculty rooms make guilt; the HUD line follows the office door.
    const auto faculty = FindObjectsOfType<FacultyTriggerScript>();
    EXPECT_EQ(faculty.size(), 2u);
    // Guilt must reach the same PlayerScript the controller uses, hence the pointer comparison.
    for (const FacultyTriggerScript* t : faculty) EXPECT_EQ(t->ps.get(), s.player);
    auto* text = FindObjectOfType<DetentionTextScript>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->door.get(), p.officeDoor.get());
}

TEST(SchoolPrincipal, TheBullyShowsUpInAHallAwayFromThePlayerAndBlocksIt) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"));
    School s;
    ASSERT_NE(s.bully, nullptr);
    s.gc->bully->SetActive(true);
    s.f.Step();
    // Ends his wait at once, so the two steps below are enough for him to appear and the test does
    // not depend on how long he would have waited.
    s.bully->waitTime = 0;
    s.f.Step(2);
    ASSERT_TRUE(s.bully->active);
    const Vector3 at = s.bully->transform().position();
    // Straight-line distance, with the difference in height included.
    EXPECT_GE(Distance(at, s.player->transform().position()), 20.0f);
    // Nothing walks through him: the mesh has no way across his spot.
    NavMeshHit hit;
    // Two more frames pass before the query, so the mesh is asked after his arrival has had time
    // to change it.
    s.f.Step(2);
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3(at.x, 0, at.z), hit, 2.0f))
        << "his spot is cut out of the mesh";
}

TEST(SchoolPrincipal, ARunningPlayerSeenByThePrincipalEndsInTheLockedOffice) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"));
    School s;
    ASSERT_NE(s.principal, nullptr);
    // The hunt without the item loop: the teacher and the principal on, in the south hall.
    GameObject* teacherGo = s.gc->morvo.get();
    ASSERT_NE(teacherGo, nullptr);
    teacherGo->SetActive(true);
    s.principal->gameObject().SetActive(true);
    s.f.Step(2);
    auto* teacher = teacherGo->GetComponent<MorvoScript>();
    // Both will stand at z 15, the principal at x 60 and the player at x 95, so 35 units of hall
    // lie between them.
    ASSERT_TRUE(s.principal->agent->Warp({60, 0, 15}));
    auto* cc = s.player->GetComponent<CharacterController>();
    // The controller is off while the position is written and on again before the next step, so
    // the jump is not handled as a walk.
    cc->SetEnabled(false);
    s.player->transform().SetPosition({95, 4, 15});
    s.player->transform().SetEulerAngles({0, 270, 0}); // facing the principal along -x
    cc->SetEnabled(true);
    s.f.Step();

    // Held input stays in force over the steps until ReleaseAll, so the player keeps running
    // towards the principal.
    s.f.input().HoldButton("Run");
    s.f.input().SetAxis("Forward", 1);
    bool angry = false;
    const bool carried = s.f.StepUntil(
        [&] {
            // Anger is latched because it need not last until the detention: reading it after the
            // loop could miss a state that has already been cleared. The loop ends at the first
            // detention or after 360 steps.
            angry = angry || s.principal->angry;
            return s.principal->detentions() == 1;
        },
        60 * 6);
    // Let go before the position is read and further frames run, or the player would go on running
    // inside the office.
    s.f.input().ReleaseAll();
    // Checked ahead of the catch, so a failure tells a player who was never noticed from one who
    // was noticed but not reached.
    ASSERT_TRUE(angry) << "the running player was seen for half a second";
    ASSERT_TRUE(carried) << "the principal caught the player; he stands at ("
                         << s.principal->transform().position().x << ", "
                         << s.principal->transform().position().z << ")";
    const Vector3 at = s.player->transform().position();
    EXPECT_NEAR(at.x, 10.0f, 0.5f);
    EXPECT_NEAR(at.z, 160.0f, 0.5f);
    EXPECT_TRUE(s.principal->officeDoor->DoorLocked());
    EXPECT_GT(s.principal->officeDoor->LockTime(), 0.0f);
    EXPECT_TRUE(s.principal->inOffice);
    EXPECT_FLOAT_EQ(teacher->currentPriority, 8.0f) << "the teacher heard the detention";
    EXPECT_GT(s.principal->audioQueue->audioInQueue, 0);
    // The HUD shows the lock, and the door opens again after its second.
    s.f.Step(1);
    // The single step above gives the line a frame to take up the lock. The remaining time is
    // shown as a whole number, 1 for this first detention.
    auto* text = FindObjectOfType<DetentionTextScript>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text->text, "You have detention! \n1 seconds remain!");
    // 1.2 seconds outlasts the one-second lock with some margin, after which the door is open and
    // the line is empty.
    s.f.StepSeconds(1.2);
    EXPECT_FALSE(s.principal->officeDoor->DoorLocked());
    EXPECT_EQ(text->text->text, "");
}

TEST(SchoolPrincipal, ThePrincipalWalksUpToABullyingBullyAndHeVanishes) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"));
    School s;
    ASSERT_TRUE(s.principal && s.bully);
    s.gc->bully->SetActive(true);
    s.principal->gameObject().SetActive(true);
    s.f.Step(2);
    // The player off in a classroom; the bully across the spawn hall, bullying; the principal
    // 15 units down the same hall.
    auto* cc = s.player->GetComponent<CharacterController>();
    cc->SetEnabled(false);
    // Keeps the player out of the principal's hall, so the bully is what he reacts to.
    s.player->transform().SetPosition({65, 4, 65});
    cc->SetEnabled(true);
    s.bully->transform().SetPosition({135, 5, 135});
    // Set by hand, since this test skips the bully's own way of showing up.
    s.bully->active = true;
    // The long wait keeps his own timer from ending the scene, so active turning false below is
    // the principal's doing.
    s.bully->waitTime = 1000;
    s.bully->guilt = 10;
    ASSERT_TRUE(s.principal->agent->Warp({150, 0, 135}));
    s.f.Step(3);
    EXPECT_TRUE(s.principal->bullySeen) << "he saw the bully bullying";
    // At most 300 steps for the principal to cover the 15 units from x 150 to x 135.
    ASSERT_TRUE(s.f.StepUntil([&] { return !s.bully->active; }, 60 * 5))
        << "the principal stands at (" << s.principal->transform().position().x << ", "
        << s.principal->transform().position().z << ")";
    EXPECT_LT(s.bully->transform().position().y, -10.0f);
    // The sighting is cleared by the bully leaving the principal's volume, which takes effect in
    // the frames after he is moved away.
    s.f.Step(3);
    EXPECT_FALSE(s.principal->bullySeen) << "cleared as the bully left his volume";
}

TEST(SchoolPrincipal, TheWhistleBringsHimAtSpeedHundredWithHisAnswer) {
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"));
    School s;
    ASSERT_NE(s.principal, nullptr);
    s.principal->gameObject().SetActive(true);
    s.f.Step(2);
    // A running queue could take the clip out before the test looks at it. Switched off, it leaves
    // the clip at index 0.
    s.principal->audioQueue->SetEnabled(false); // keeps what he queues readable
    s.gc->CollectItem(Item::Whistle);
    s.gc->SelectSlot0();
    // Pressed for one frame and released for the next, so the whistle sees a single click.
    s.f.input().SetMouseButton(1, true);
    s.f.Step();
    s.f.input().SetMouseButton(1, false);
    s.f.Step();
    EXPECT_EQ(s.gc->item[0], Item::Nothing) << "the whistle is used up";
    EXPECT_TRUE(s.principal->summoned());
    EXPECT_FLOAT_EQ(s.principal->agent->speed, 100.0f);
    // An assert, because the next line reads entry 0 and needs something queued there.
    ASSERT_GE(s.principal->audioQueue->audioInQueue, 1);
    EXPECT_EQ(s.principal->audioQueue->audioQueue[0], s.gc->aud_Coming);
}

} // namespace
