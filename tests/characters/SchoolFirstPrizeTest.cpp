// First Prize in the real school: he waits at his home in the east hall with every reference
// filled, drives the halls on the baked mesh stopping to turn, hugs and carries a player he sees
// (not one in the big boots), smashes the window of the nook the player hides in, and pushes the
// hall's loose chairs and boxes.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/FirstPrizeScript.h"
#include "src/characters/FirstPrizeSpriteScript.h"
#include "src/characters/HuggingScript.h"
#include "src/characters/MorvoScript.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/WindowScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace engine;

namespace {

struct School {
    vtest::Fixture f;
    GameObject* robotGo = nullptr;
    FirstPrizeScript* robot = nullptr;
    NavMeshAgent* agent = nullptr;
    GameObject* playerGo = nullptr;
    PlayerScript* player = nullptr;
    GameControllerScript* gc = nullptr;

    bool Load() {
        if (!f.LoadScene("School")) return false;
        f.Step(2);
        robotGo = f.FindAny(ObjectNames::FirstPrize);
        playerGo = f.Find("Player");
        if (!robotGo || !playerGo) return false;
        robot = robotGo->GetComponent<FirstPrizeScript>();
        agent = robotGo->GetComponent<NavMeshAgent>();
        player = playerGo->GetComponent<PlayerScript>();
        gc = f.Find("GameController")->GetComponent<GameControllerScript>();
        return robot && agent && player && gc;
    }
    /// Puts the player at `p` (his height kept by his own script).
    void PutPlayer(Vector3 p) {
        playerGo->transform().SetPosition(p);
        Physics::SyncTransforms();
    }
    /// Puts the robot at `p` facing `yaw` and wakes him.
    void Wake(Vector3 p, float yaw) {
        robotGo->transform().SetPosition(p);
        robotGo->transform().SetRotation(Euler(0, yaw, 0));
        robotGo->SetActive(true);
    }
    Vector3 at() const { return robotGo->transform().position(); }
};

#define LOAD_SCHOOL(s)                                                                                       \
    ASSERT_TRUE(vtest::Fixture::HaveBuiltScene("School"))                                                    \
        << "no School scene or built assets (build the target assets)";                                      \
    School s;                                                                                                \
    ASSERT_TRUE(s.Load())

TEST(SchoolFirstPrize, WaitsAtHisHomeWithEveryReferenceFilled) {
    LOAD_SCHOOL(s);
    EXPECT_FALSE(s.robotGo->activeSelf()) << "he joins the hunt with the others";
    EXPECT_EQ(s.gc->firstPrize.get(), s.robotGo);
    EXPECT_EQ(s.player->firstPrize.get(), s.agent);
    EXPECT_EQ(s.player->firstPrizeTransform.get(), &s.robotGo->transform());
    GameObject* home = s.f.FindAny("home_firstprize");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(s.at(), home->transform().position());

    FirstPrizeScript& r = *s.robot;
    EXPECT_TRUE(r.wanderer && r.wanderTarget && r.player && r.audioDevice && r.motorAudio);
    EXPECT_NE(r.audioDevice.get(), r.motorAudio.get());
    EXPECT_EQ(r.player.get(), &s.playerGo->transform());
    EXPECT_TRUE(r.motorAudio->clip && r.motorAudio->loop);
    for (auto* table : {&r.aud_Found, &r.aud_Lost, &r.aud_Hug, &r.aud_Random}) {
        ASSERT_EQ(table->size(), 2u);
        EXPECT_TRUE((*table)[0] && (*table)[1] && (*table)[0] != (*table)[1]);
    }
    EXPECT_LT(r.runSpeed, 40.0f);
    EXPECT_GT(r.runSpeed - 0.0f, FirstPrizeScript::kCrashSlowdown)
        << "a stop from a chase can break a window";

    auto* views = s.robotGo->GetComponentInChildren<FirstPrizeSpriteScript>(true);
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->cam.get(), &s.f.Find("Main Camera")->transform());
    EXPECT_EQ(views->body.get(), &s.robotGo->transform());
    std::set<const Sprite*> distinct;
    for (const auto& v : views->sprites) distinct.insert(v.get());
    EXPECT_EQ(views->sprites.size(), 16u);
    EXPECT_EQ(distinct.size(), 16u);
    EXPECT_EQ(distinct.count(nullptr), 0u);
    // View k shows him turned 90 - 22.5 k degrees from the camera: the picture drawn facing the
    // viewer (number 00) is view 4, the camera straight ahead of him; the rest go round the other way.
    for (int k = 0; k < 16; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "FirstPrize%02d", (4 - k + 16) % 16);
        if (views->sprites[static_cast<size_t>(k)]) {
            EXPECT_EQ(views->sprites[static_cast<size_t>(k)]->name, name) << "view " << k;
        }
    }

    // His hallway picks are the map's first 16 wander spots, all on the hall floor.
    ASSERT_GE(r.wanderer->newLocation.size(), 16u);
    for (size_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(r.wanderer->newLocation[i]) << i;
        NavMeshHit onMesh;
        EXPECT_TRUE(NavMesh::SamplePosition(r.wanderer->newLocation[i]->position(), onMesh, 1.0f)) << i;
    }
    for (const auto& l : s.f.log())
        if (l.level != LogLevel::Info &&
            (l.text.find("FirstPrize") != std::string::npos || l.text.find("Hugging") != std::string::npos))
            ADD_FAILURE() << l.text;
}

TEST(SchoolFirstPrize, DrivesTheHallsOnTheMeshAndStopsToTurn) {
    LOAD_SCHOOL(s);
    // The player out of every hall's sight line: in the office.
    s.PutPlayer({10, 4, 165});
    s.robotGo->SetActive(true);
    float driven = 0;
    int turning = 0;
    std::set<std::pair<int, int>> tiles;
    Vector3 last = s.at();
    for (int i = 0; i < 60 * 40; ++i) {
        s.f.Step();
        const Vector3 now = s.at();
        driven += Distance(now, last);
        if (Distance(now, last) < 1e-4f && std::fabs(s.robot->angleDiff) >= 5) ++turning;
        last = now;
        ASSERT_TRUE(s.agent->isOnNavMesh()) << "frame " << i;
        tiles.insert({static_cast<int>(std::floor(now.x / 10)), static_cast<int>(std::floor(now.z / 10))});
    }
    EXPECT_GT(driven, 150.0f) << "40 s at 12 units/s with stops";
    EXPECT_GT(turning, 30) << "turned on the spot at bends";
    EXPECT_GT(tiles.size(), 15u);
    EXPECT_GT(s.robot->motorAudio->pitch, 0.9f);
}

TEST(SchoolFirstPrize, HugsAndCarriesThePlayerHeSeesUnlessHeWearsTheBoots) {
    for (bool boots : {false, true}) {
        LOAD_SCHOOL(s);
        // Down the east hall from him, in plain sight.
        s.PutPlayer({265, 4, 160});
        s.Wake({265, 0, 200}, 180);
        if (boots) s.player->ActivateBoots();
        bool hugged = false;
        float carried = 0;
        for (int i = 0; i < 60 * 6; ++i) {
            const Vector3 before = s.playerGo->transform().position();
            s.f.Step();
            if (s.player->hugging) {
                hugged = true;
                carried += Distance(s.playerGo->transform().position(), before);
            }
        }
        EXPECT_TRUE(s.robot->playerSeen) << boots;
        EXPECT_TRUE(s.robot->hugAnnounced) << boots;
        EXPECT_TRUE(hugged) << boots;
        if (boots) {
            EXPECT_LT(carried, 0.5f) << "the boots stand firm";
        } else {
            EXPECT_GT(carried, 10.0f) << "pushed along in front of him";
        }
    }
}

TEST(SchoolFirstPrize, SmashesTheWindowOfTheNookThePlayerHidesIn) {
    LOAD_SCHOOL(s);
    // The nook of the window on the east hall's west side, and the teacher on the hunt elsewhere.
    WindowScript* window = nullptr;
    for (WindowScript* w : FindObjectsOfType<WindowScript>(true))
        if (Distance(w->transform().position(), Vector3(255, 0, 45)) < 1) window = w;
    ASSERT_NE(window, nullptr);
    GameObject* teacherGo = s.f.FindAny(ObjectNames::Morvo);
    auto* teacher = teacherGo->GetComponent<MorvoScript>();
    teacherGo->transform().SetPosition({5, 0, 100}); // the west hall, out of sight
    teacherGo->SetActive(true);
    s.f.Step();
    teacher->timeToMove = 1000; // no steps back to the player during the test
    s.PutPlayer({257.5f, 4, 45});
    s.Wake({265, 0, 53}, 180);
    ASSERT_TRUE(s.f.StepUntil([&] { return window->broken; }, 60 * 6)) << "he stopped dead in the nook";
    EXPECT_LT(Distance(s.at(), window->transform().position()), 5.0f);
    EXPECT_FLOAT_EQ(teacher->currentPriority, 7.0f) << "the teacher heard the crash";
    EXPECT_EQ(teacherGo->GetComponent<NavMeshAgent>()->destination(), window->transform().position());
}

TEST(SchoolFirstPrize, PushesTheLooseChairsAndBoxesOfTheHalls) {
    LOAD_SCHOOL(s);
    const auto bodies = FindObjectsOfType<HuggingScript>(true);
    ASSERT_GE(bodies.size(), 3u);
    for (HuggingScript* b : bodies) {
        EXPECT_EQ(b->rb.get(), b->GetComponent<Rigidbody>()) << b->gameObject().name;
        bool trigger = false;
        for (Collider* c : b->gameObject().GetComponents<Collider>()) trigger = trigger || c->isTrigger;
        EXPECT_TRUE(trigger) << b->gameObject().name;
        NavMeshHit onMesh;
        EXPECT_TRUE(NavMesh::SamplePosition(b->transform().position(), onMesh, 2.0f))
            << b->gameObject().name << " stands in a hall";
    }
    // The east hall's chair, driven into from the north.
    HuggingScript* chair = nullptr;
    for (HuggingScript* b : bodies)
        if (Distance(b->transform().position(), Vector3(268, 0, 175)) < 1) chair = b;
    ASSERT_NE(chair, nullptr);
    s.PutPlayer({10, 4, 165});
    s.Wake({268, 0, 183}, 180); // south of the strip kept clear before the secret wall
    s.f.Step();                 // his start picks a wander target first
    ASSERT_TRUE(s.agent->SetDestination({268, 0, 140}));
    const Vector3 start = chair->transform().position();
    ASSERT_TRUE(s.f.StepUntil([&] { return chair->inBsoda; }, 60 * 5)) << "he reached the chair";
    s.f.Step(30);
    EXPECT_LT(chair->transform().position().z, start.z - 3.0f) << "pushed south along the hall";
}

TEST(SchoolFirstPrize, TheModesBuiltOnTheSchoolKeepHimCalmModeSlower) {
    const struct {
        const char* scene;
        float runSpeed;
    } modes[] = {{"SakinMod", 18}, {"KaranlikMod", 25}, {"BossFight", 25}, {"TirvnınTaKendisi", 25}};
    for (const auto& m : modes) {
        ASSERT_TRUE(vtest::Fixture::HaveBuiltScene(m.scene)) << m.scene;
        vtest::Fixture f;
        ASSERT_TRUE(f.LoadScene(m.scene)) << m.scene;
        f.Step(2);
        GameObject* robot = f.FindAny(ObjectNames::FirstPrize);
        ASSERT_NE(robot, nullptr) << m.scene;
        auto* script = robot->GetComponent<FirstPrizeScript>();
        ASSERT_NE(script, nullptr) << m.scene;
        EXPECT_FLOAT_EQ(script->runSpeed, m.runSpeed) << m.scene;
        EXPECT_FLOAT_EQ(script->normSpeed, 12.0f) << m.scene;
    }
}

} // namespace
