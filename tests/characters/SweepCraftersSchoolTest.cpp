// The sweeper and Crafters in the real school: where they stand, what points at them, the sweeper's
// outing along the halls carrying the player and the teacher, Crafters sent about by the school's
// zones, angered in the north hall and throwing the player before the teacher. The scene's
// variants keep both.
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/CraftersScript.h"
#include "src/characters/CraftersTriggerScript.h"
#include "src/characters/SweepScript.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/BsodaEffectScript.h"
#include "support/Fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Looks only for the scene file and the asset manifest. Callers assert on it, so a missing build
// fails the test instead of skipping it.
bool HaveScene() {
    return std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json") &&
           std::filesystem::exists(std::string(VORTELAK_TEST_ASSETS) + "/manifest.json");
}

// Drops the height, so distances and directions are measured on the ground alone.
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Loads the school and keeps raw pointers into it, valid as long as `f` lives. The constructor
// uses EXPECT because a fatal ASSERT cannot return from a constructor, so a failed load is
// reported but does not stop there.
struct School {
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    GameObject* player = nullptr;
    PlayerScript* ps = nullptr;
    GameObject* sweeper = nullptr;
    GameObject* crafters = nullptr;
    School() {
        EXPECT_TRUE(f.LoadScene("School"));
        f.Step(3);
        gc = f.Find("GameController")->GetComponent<GameControllerScript>();
        player = f.Find("Player");
        ps = player->GetComponent<PlayerScript>();
        sweeper = f.FindAny("Gotta Sweep");
        crafters = f.FindAny("Crafters");
    }
    /// Puts the player at `p` (his own height kept) facing `look`.
    void PlacePlayer(Vector3 p, Vector3 look) {
        auto* cc = player->GetComponent<CharacterController>();
        // The controller is off while the transform is written, so the jump is a direct placement
        // and not a move made through the controller.
        cc->SetEnabled(false);
        p.y = player->transform().position().y;
        player->transform().SetPosition(p);
        // The look point is lifted to the player's own height, so he turns level and never tilts
        // up or down, whatever y the caller passed.
        player->transform().LookAt({look.x, p.y, look.z});
        cc->SetEnabled(true);
    }
    void Run(double seconds) { f.Step(static_cast<int>(seconds * 60)); }
};

TEST(SchoolSweeper, WaitsInHisClosetThenSweepsThePlayerAndTheTeacherAlongTheHalls) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    School s;
    ASSERT_NE(s.sweeper, nullptr);
    EXPECT_FALSE(s.sweeper->activeSelf()) << "out only from the hunt on";
    EXPECT_EQ(s.gc->gottaSweep.get(), s.sweeper);
    auto* agent = s.sweeper->GetComponent<NavMeshAgent>();
    EXPECT_EQ(s.ps->gottaSweep.get(), agent);
    auto* sweep = s.sweeper->GetComponent<SweepScript>();
    ASSERT_NE(sweep, nullptr);
    ASSERT_TRUE(sweep->wanderer && sweep->wanderTarget);
    ASSERT_NE(s.sweeper->GetComponent<BsodaEffectScript>(), nullptr);

    // This call brings the sweeper out: he was inactive on load and must be active two steps
    // later.
    s.gc->ActivateSpoopMode();
    s.f.Step(2);
    ASSERT_TRUE(s.sweeper->activeInHierarchy());
    const Vector3 home = s.sweeper->transform().position();
    EXPECT_LT(Distance(Flat(home), Vector3(5, 0, 245)), 1.0f) << "in the closet";
    EXPECT_TRUE(agent->isOnNavMesh());
    // A little under the two-minute minimum, since the wait has already been running for the steps
    // just taken.
    EXPECT_GE(sweep->waitTime, 119.0f);
    EXPECT_FALSE(sweep->active);

    // His outing: to a hallway spot, out of the closet.
    sweep->waitTime = 0;
    // With the wait set to zero the outing begins at once, without stepping through two minutes.
    s.f.Step(2);
    ASSERT_TRUE(sweep->active);
    const int id = sweep->wanderer->id;
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 15);
    EXPECT_EQ(agent->destination(), sweep->wanderTarget->position());
    ASSERT_TRUE(s.f.StepUntil([&] { return Distance(s.sweeper->transform().position(), home) > 25; }, 60 * 5))
        << "never left the closet";

    // The player in his way is carried with him.
    ASSERT_TRUE(s.f.StepUntil([&] { return glm::length(agent->velocity()) > 10; }, 60 * 5));
    // Read only once he moves faster than 10, so there is a real length to normalize. It fixes the
    // direction the player's movement is measured against.
    const Vector3 heading = glm::normalize(Flat(agent->velocity()));
    // One unit ahead of him and looking the same way, so the sweeper runs into the player from
    // behind.
    s.PlacePlayer(s.sweeper->transform().position() + heading * 1.0f,
                  s.sweeper->transform().position() + heading * 10.0f);
    // Taken after the placement, so the jump itself does not count as being carried.
    const Vector3 before = s.player->transform().position();
    s.f.Step(20);
    EXPECT_TRUE(s.ps->sweeping);
    // The dot product counts only movement along the heading. 20 frames are a third of a second,
    // and at a speed of 10 that is about 3.3 units, just over the 3 asked for.
    EXPECT_GT(glm::dot(Flat(s.player->transform().position() - before), heading), 3.0f) << "carried along";

    // So is the teacher, who carries the shove.
    GameObject* morvo = s.f.Find("Morvo");
    ASSERT_NE(morvo, nullptr);
    auto* shove = morvo->GetComponent<BsodaEffectScript>();
    s.PlacePlayer({135, 0, 135}, {135, 0, 145}); // out of the way
    // Puts the teacher right on the sweeper, so half a second is enough for the sweep to take
    // hold.
    morvo->GetComponent<NavMeshAgent>()->Warp(s.sweeper->transform().position());
    ASSERT_TRUE(s.f.StepUntil([&] { return shove->inBsoda; }, 30)) << "the teacher is not swept";
}

TEST(SchoolCrafters, HidesAtHomeAndTheSchoolsZonesSendHimAbout) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    School s;
    ASSERT_NE(s.crafters, nullptr);
    EXPECT_FALSE(s.crafters->activeSelf());
    EXPECT_EQ(s.gc->crafters.get(), s.crafters);
    auto* cs = s.crafters->GetComponent<CraftersScript>();
    ASSERT_NE(cs, nullptr);
    EXPECT_TRUE(cs->sprite && cs->spriteImage && cs->angrySprite && cs->craftersRenderer && cs->player &&
                cs->cc && cs->morvo && cs->morvoAgent && cs->gc && cs->aud_Intro && cs->aud_Loop);
    int zones = 0;
    for (int k = 0; k < 4; ++k) {
        GameObject* z = s.f.FindAny("Crafters Zone crafters_zone_" + std::to_string(k));
        ASSERT_NE(z, nullptr) << k;
        auto* t = z->GetComponent<CraftersTriggerScript>();
        ASSERT_NE(t, nullptr) << k;
        // Each zone needs a spot to send him to, a spot for his flight, and this very Crafters,
        // not just some reference.
        EXPECT_TRUE(t->goTarget && t->fleeTarget && t->crafters.get() == cs) << k;
        ++zones;
    }
    EXPECT_EQ(zones, 4);

    s.gc->ActivateSpoopMode();
    s.f.Step(2);
    ASSERT_TRUE(s.crafters->activeInHierarchy());
    EXPECT_LT(Distance(Flat(s.crafters->transform().position()), Vector3(225, 0, 245)), 1.0f);
    EXPECT_TRUE(cs->sprite->activeSelf()) << "at his spot, far from the player: glimpsed";
    auto* agent = s.crafters->GetComponent<NavMeshAgent>();

    // The south hall's west end sends him to its east end; leaving it sends him off, shown.
    s.PlacePlayer({50, 0, 15}, {100, 0, 15});
    s.f.Step(5);
    // A destination is a set point, hence the tight 0.01; arriving on foot is given 2 units
    // further down.
    EXPECT_LT(Distance(Flat(agent->destination()), Vector3(225, 0, 15)), 0.01f);
    EXPECT_LT(cs->forceShowTime(), 0.01f);
    // Moving from x 50 to 135 takes the player out of the zone, and that exit is what changes the
    // destination and starts the forced showing.
    s.PlacePlayer({135, 0, 15}, {200, 0, 15});
    s.f.Step(5);
    EXPECT_LT(Distance(Flat(agent->destination()), Vector3(175, 0, 95)), 0.01f);
    EXPECT_GT(cs->forceShowTime(), 2.5f);
    EXPECT_TRUE(cs->sprite->activeSelf());
    // He walks the school's mesh there.
    ASSERT_TRUE(s.f.StepUntil(
        [&] { return Distance(Flat(s.crafters->transform().position()), Vector3(175, 0, 95)) < 2; },
        60 * 20));
}

TEST(SchoolCrafters, StaredAtWithEveryNotebookHeThrowsThePlayerBeforeTheTeacherOnce) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    School s;
    s.gc->ActivateSpoopMode();
    s.f.Step(2);
    auto* cs = s.crafters->GetComponent<CraftersScript>();
    // Set after the hunt has begun and before the stare, as his anger is tested with every
    // notebook collected.
    s.gc->SetNotebooks(16);
    // Down the north hall from him, looking his way.
    s.PlacePlayer({100, 0, 245}, {225, 0, 245});
    ASSERT_TRUE(s.f.StepUntil([&] { return cs->angry; }, 60 * 3)) << "not angered";
    EXPECT_EQ(cs->spriteImage->sprite, cs->angrySprite);
    // Crafters switching himself off marks the catch, so the positions below are read right after
    // the throw.
    ASSERT_TRUE(s.f.StepUntil([&] { return !s.crafters->activeSelf(); }, 60 * 6))
        << "never caught the player";
    const Vector3 p = s.player->transform().position();
    EXPECT_LT(Distance(Flat(p), Vector3(5, 0, 80)), 0.01f);
    EXPECT_NEAR(p.y, 4, 0.01);
    const Vector3 m = s.f.Find("Morvo")->transform().position();
    EXPECT_LT(Distance(Flat(m), Vector3(5, 0, 125)), 0.5f);
    // The player lands at z 80 and the teacher at z 125, both at x 5, so facing him means looking
    // along +z. 0.99 allows about 8 degrees off.
    EXPECT_GT(s.player->transform().forward().z, 0.99f) << "facing the teacher";
    s.f.Step(30);
    EXPECT_FALSE(s.crafters->activeSelf()) << "gone for the scene";
    // The same call that brought him out at the start must not bring him back after the throw.
    s.gc->ActivateSpoopMode();
    s.f.Step(2);
    EXPECT_FALSE(s.crafters->activeSelf());
}

TEST(SchoolVariants, KeepTheSweeperAndCrafters) {
    ASSERT_TRUE(HaveScene()) << "no School scene or built assets (build the target assets)";
    // A fresh fixture for each scene keeps its log apart, and the trace names the scene in any
    // failure.
    for (const char* name : {"SakinMod", "KaranlikMod", "BossFight", "TirvnınTaKendisi"}) {
        SCOPED_TRACE(name);
        vtest::Fixture f;
        ASSERT_TRUE(f.LoadScene(name));
        f.Step(3);
        // Each error logged while loading or in the first steps becomes its own failure, and the
        // loop goes on, so all of them are reported.
        for (const auto& l : f.log())
            if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
        GameObject* sweeper = f.FindAny("Gotta Sweep");
        GameObject* crafters = f.FindAny("Crafters");
        // Guards the pointer checks below. A failure here ends the whole test, so the remaining
        // scenes are not tried.
        ASSERT_TRUE(sweeper && crafters);
        auto* gc = f.Find("GameController")->GetComponent<GameControllerScript>();
        // The controller must refer to the objects of this scene, since it is what brings them out
        // when the hunt starts.
        EXPECT_EQ(gc->gottaSweep.get(), sweeper);
        EXPECT_EQ(gc->crafters.get(), crafters);
    }
}

} // namespace
