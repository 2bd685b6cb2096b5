// The bot in the real school: it walks and reaches spots through virtual input only, stays on the
// floor, opens a classroom door by clicking it, and gives up a spot behind a door that stays shut.
#include "Fixture.h"
#include "SchoolDoors.h"
#include "engine/core/Input.h"
#include "engine/nav/NavMesh.h"
#include "src/levels/LevelBuilder.h"
#include "src/bot/AutoplayBot.h"
#include "src/bot/BotRoute.h"
#include "src/player/PlayerScript.h"
#include "src/world/DoorScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

bool HaveSchool() { return std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"); }

struct Installed {
    Installed() { AutoplayBot::Install(); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

// Loads the school with a bot; false (with a failure) when any piece is missing.
struct School {
    vtest::Fixture f;
    PlayerScript* player = nullptr;
    AutoplayBot* bot = nullptr;
    GameObject* botObject = nullptr;
    TileMap map;

    explicit School(uint32_t seed = 1) : f(vtest::FixtureOptions{seed}) {}

    void Load() {
        Installed on;
        f.LoadScene("School"); // assets missing from a partial build only cost pictures and sounds
        MapTable table;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, warnings)) << error;
        player = FindObjectOfType<PlayerScript>();
        ASSERT_NE(player, nullptr);
        botObject = f.Find("Autoplay Bot");
        ASSERT_NE(botObject, nullptr);
        bot = botObject->GetComponent<AutoplayBot>();
        ASSERT_NE(bot, nullptr);
    }

    bool Inside(const TileCoord& t) const {
        return t.i >= map.minI() && t.i <= map.maxI() && t.j >= map.minJ() && t.j <= map.maxJ();
    }
    TileKind Kind(const TileCoord& t) const { return Inside(t) ? map.Kind(t.i, t.j) : TileKind::Wall; }
};

// Watches every frame: where the player stands and which controls moved it. A window tile is a
// recess in the wall with the pane across its middle: the player may step in, but must leave it
// to the side it came from.
struct Watch {
    float walked = 0;
    int framesOffFloor = 0, framesOffMesh = 0, movesWithoutForward = 0, turnsWithoutMouse = 0;
    Vector3 worst{0};
    bool started = false;
    TileCoord tile, windowEntry;

    void Frame(const School& s, const Vector3& before, float yawBefore) {
        const Vector3 p = s.player->transform().position();
        const float yaw = BotMath::YawOf(s.player->transform().forward());
        const float moved = BotMath::FlatDistance(p, before);
        walked += moved;
        const TileCoord now = TileMap::TileAt(p.x, p.z);
        if (!started) tile = TileMap::TileAt(before.x, before.z), started = true;
        const TileKind k = s.Kind(now);
        bool bad = k == TileKind::Wall || k == TileKind::Yard;
        if (now.i != tile.i || now.j != tile.j) {
            if (s.Kind(tile) == TileKind::Window && (now.i != windowEntry.i || now.j != windowEntry.j))
                bad = true;
            if (k == TileKind::Window) windowEntry = tile;
            tile = now;
        }
        if (bad) {
            ++framesOffFloor;
            worst = p;
        }
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(Vector3(p.x, 0, p.z), hit, 3.0f) ||
            BotMath::FlatDistance(hit.position, p) > 0.75f) {
            ++framesOffMesh;
            worst = p;
        }
        if (moved > 1e-4f && Input::GetAxis("Forward") == 0) ++movesWithoutForward;
        if (std::fabs(BotMath::DeltaYaw(yawBefore, yaw)) > 1e-3f && Input::GetAxis("Mouse X") == 0)
            ++turnsWithoutMouse;
    }
};

// On a failure (or with BOT_LOG set), the bot's own account of the run says where it went.
void DumpBotLog(const vtest::Fixture& f) {
    if (!::testing::Test::HasFailure() && !std::getenv("BOT_LOG")) return;
    for (const LogLine& l : f.log())
        if (l.text.rfind("autoplay:", 0) == 0) std::printf("  %s\n", l.text.c_str());
}

void Play(School& s, Watch& w, int frames) {
    for (int i = 0; i < frames; ++i) {
        const Vector3 before = s.player->transform().position();
        const float yaw = BotMath::YawOf(s.player->transform().forward());
        s.f.Step();
        w.Frame(s, before, yaw);
    }
}

} // namespace

TEST(AutoplayBotSchool, WalksAMinuteOfTheSchoolOnVirtualControlsOnly) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    ASSERT_GT(FitClassDoors(), 0);
    ASSERT_GT(OpenSwingingDoors(), 0);
    Watch w;
    Play(s, w, 60 * 60);

    EXPECT_FALSE(s.bot->idle());
    EXPECT_GE(s.bot->spotCount(), 20);
    EXPECT_GE(w.walked, 100.0f);
    EXPECT_NEAR(s.bot->distanceWalked(), w.walked, 1.0f);
    EXPECT_GE(s.bot->targetsReached(), 2);
    for (const std::string& id : s.bot->reachedIds())
        EXPECT_TRUE(s.f.LogContains("autoplay: reached " + id + " after ")) << id;
    EXPECT_EQ(w.framesOffFloor, 0) << "in a wall at " << w.worst.x << ", " << w.worst.z;
    EXPECT_EQ(w.framesOffMesh, 0) << "off the mesh at " << w.worst.x << ", " << w.worst.z;
    EXPECT_EQ(w.movesWithoutForward, 0);
    EXPECT_EQ(w.turnsWithoutMouse, 0);

    s.f.engine().DestroyImmediate(s.botObject);
    EXPECT_TRUE(s.f.LogContains("autoplay: summary: walked "));
    DumpBotLog(s.f);
    s.f.Step();
    EXPECT_EQ(Input::GetAxis("Forward"), 0.0f) << "the bot left a control held";
    EXPECT_EQ(Input::source(), &s.f.input()) << "the bot kept its input source in place";
}

TEST(AutoplayBotSchool, ClicksAClassroomDoorOpenOnTheWayIn) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    FitClassDoors();
    s.f.Step();
    // Class 3's notebook spot lies just behind the door north of the start.
    ASSERT_TRUE(s.bot->HeadFor("notebook_0"));
    Watch w;
    for (int i = 0; i < 20 * 60 && s.bot->targetsReached() == 0; ++i) Play(s, w, 1);
    ASSERT_EQ(s.bot->targetsReached(), 1);
    EXPECT_EQ(s.bot->reachedIds().front(), "notebook_0");
    int opened = 0;
    for (GameObject* d : GameObject::FindGameObjectsWithTag("Door"))
        if (auto* door = d->GetComponent<StandInClassDoor>()) opened += door->timesOpened;
    EXPECT_GE(opened, 1);
    EXPECT_GE(s.bot->clicks(), 1);
    EXPECT_EQ(w.framesOffFloor, 0);
    EXPECT_EQ(w.movesWithoutForward, 0);
}

TEST(AutoplayBotSchool, GivesUpASpotBehindADoorThatStaysShut) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    s.f.Step();
    for (DoorScript* door : FindObjectsOfType<DoorScript>()) door->LockDoor(1e6f); // clicks do nothing
    ASSERT_TRUE(s.bot->HeadFor("notebook_0"));
    Watch w;
    Play(s, w, 20 * 60);
    EXPECT_EQ(s.bot->targetsReached(), 0);
    EXPECT_GE(s.bot->targetsGivenUp(), 1);
    EXPECT_TRUE(s.f.LogContains("autoplay: no progress for 2.0 s"));
    EXPECT_TRUE(s.f.LogContains("autoplay: gave up on notebook_0"));
    EXPECT_GE(s.bot->replans(), 1);
    EXPECT_EQ(w.framesOffFloor, 0);
    EXPECT_EQ(w.movesWithoutForward, 0);
}

TEST(AutoplayBotSchool, TheSameSeedWalksTheSameWay) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    std::vector<std::string> first;
    Vector3 end[2];
    for (int run = 0; run < 2; ++run) {
        School s(7);
        s.Load();
        if (HasFatalFailure()) return;
        FitClassDoors();
        OpenSwingingDoors();
        Watch w;
        Play(s, w, 25 * 60);
        end[run] = s.player->transform().position();
        if (run == 0)
            first = s.bot->reachedIds();
        else
            EXPECT_EQ(s.bot->reachedIds(), first);
    }
    EXPECT_LT(Distance(end[0], end[1]), 1e-3f);
}
