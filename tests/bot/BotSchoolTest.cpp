// The bot in the real school with its real doors: the tour it plans (every spot it can walk to,
// once; the ones behind the locked swinging doors listed until two notebooks open them), walking
// and reaching spots through virtual input only, staying on the floor, clicking a classroom door
// open, putting off a spot behind a door that stays shut, and the teacher kept out on request.
#include "Fixture.h"
#include "engine/core/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "src/bot/AutoplayBot.h"
#include "src/bot/BotRoute.h"
#include "src/characters/PrincipalScript.h"
#include "src/game/GameControllerScript.h"
#include "src/levels/LevelBuilder.h"
#include "src/player/PlayerScript.h"
#include "src/world/DoorScript.h"
#include "src/world/SwingingDoorScript.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace engine;

namespace {

bool HaveSchool() { return std::filesystem::exists(vtest::Fixture::contentDir() + "/scenes/School.json"); }

struct Installed {
    explicit Installed(const AutoplayOptions& o) { AutoplayBot::Install(o); }
    ~Installed() { AutoplayBot::Uninstall(); }
};

constexpr int kSchoolSpots = 45;

// Loads the school with a bot; false (with a failure) when any piece is missing.
struct School {
    vtest::Fixture f;
    PlayerScript* player = nullptr;
    GameControllerScript* gc = nullptr;
    AutoplayBot* bot = nullptr;
    GameObject* botObject = nullptr;
    TileMap map;

    explicit School(uint32_t seed = 1) : f(vtest::FixtureOptions{seed}) {}

    /// The bot on its measurement tour of every spot, which these tests watch.
    void Load(const AutoplayOptions& options = {}) {
        AutoplayOptions tour = options;
        tour.everySpot = true;
        Installed on(tour);
        f.LoadScene("School"); // assets missing from a partial build only cost pictures and sounds
        MapTable table;
        std::string error;
        std::vector<std::string> warnings;
        ASSERT_TRUE(LevelBuilder::Load("school", map, table, error, warnings)) << error;
        player = FindObjectOfType<PlayerScript>();
        ASSERT_NE(player, nullptr);
        gc = FindObjectOfType<GameControllerScript>();
        ASSERT_NE(gc, nullptr);
        botObject = f.Find("Autoplay Bot");
        ASSERT_NE(botObject, nullptr);
        bot = botObject->GetComponent<AutoplayBot>();
        ASSERT_NE(bot, nullptr);
    }

    bool Inside(const TileCoord& t) const {
        return t.i >= map.minI() && t.i <= map.maxI() && t.j >= map.minJ() && t.j <= map.maxJ();
    }
    TileKind Kind(const TileCoord& t) const { return Inside(t) ? map.Kind(t.i, t.j) : TileKind::Wall; }

    /// Two notebooks counted through the controller: the swinging doors unlock by their own rule.
    void OpenHalls() {
        gc->SetNotebooks(2);
        f.Step(10);
        for (SwingingDoorScript* d : FindObjectsOfType<SwingingDoorScript>())
            ASSERT_TRUE(d->RequirementMet());
    }
};

bool HasPath(const Vector3& from, const Vector3& to) {
    NavMeshHit a, b;
    std::vector<Vector3> corners;
    return NavMesh::SamplePosition(from, a, 6) && NavMesh::SamplePosition(to, b, 5) &&
           NavMesh::CalculatePath(a.position, b.position, corners);
}

// Where spot `id` ("wander_3") stands.
Vector3 SpotAt(const std::string& id) {
    const bool notebook = id.rfind("notebook_", 0) == 0;
    const std::string name = (notebook ? "Notebook Spot " : "Wander ") + id.substr(id.find('_') + 1);
    for (GameObject* go : AllObjects(false))
        if (go->name == name) return go->transform().position();
    ADD_FAILURE() << "no marker " << name;
    return Vector3(0);
}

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
        // A detention carries the player onto the principal's office spot: no move of the bot's.
        const PrincipalScript* principal = FindObjectOfType<PrincipalScript>();
        const bool carried = principal && BotMath::FlatDistance(p, principal->officePlayerPosition) < 0.01f &&
                             BotMath::FlatDistance(p, before) > 1.0f;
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
        if (moved > 1e-4f && Input::GetAxis("Forward") == 0 && !carried) ++movesWithoutForward;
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

TEST(AutoplayBotSchool, ToursEverySpotItCanWalkToAndListsTheRest) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    s.f.Step();
    ASSERT_EQ(s.bot->markerCount(), kSchoolSpots);
    ASSERT_EQ(s.bot->spotCount(), kSchoolSpots);

    // At the start the swinging doors are locked: the spawn's stretch of hall and its two rooms only.
    const Vector3 from = s.player->transform().position();
    std::vector<std::string> tour = s.bot->tourIds();
    const std::vector<std::string> skipped = s.bot->skippedIds();
    std::set<std::string> all(tour.begin(), tour.end());
    EXPECT_EQ(all.size(), tour.size()) << "a spot appears twice in the tour";
    for (const auto& id : s.bot->reachedIds()) all.insert(id); // the spawn stands on a spot
    for (const auto& id : skipped) EXPECT_TRUE(all.insert(id).second) << id << " both toured and skipped";
    EXPECT_EQ(all.size(), static_cast<size_t>(kSchoolSpots));
    EXPECT_GE(tour.size(), 2u);
    EXPECT_GE(skipped.size(), 30u);
    for (const auto& id : tour) EXPECT_TRUE(HasPath(from, SpotAt(id))) << id << " toured without a way to it";
    for (const auto& id : skipped)
        EXPECT_FALSE(HasPath(from, SpotAt(id))) << id << " skipped with a way to it";
    EXPECT_TRUE(s.f.LogContains("autoplay: tour (start) of "));
    EXPECT_TRUE(s.f.LogContains("; no way yet to " + std::to_string(skipped.size()) + ": "));

    // Two notebooks open the halls; the bot plans again and the tour takes in the whole school.
    s.OpenHalls();
    if (HasFatalFailure()) return;
    s.f.Step(3 * 60);
    EXPECT_TRUE(s.f.LogContains("autoplay: tour (new ways) of "));
    EXPECT_TRUE(s.bot->skippedIds().empty());
    tour = s.bot->tourIds();
    std::set<std::string> now(tour.begin(), tour.end());
    EXPECT_EQ(now.size(), tour.size()) << "a spot appears twice in the tour";
    for (const auto& id : s.bot->reachedIds())
        EXPECT_TRUE(now.insert(id).second) << id << " reached and still toured";
    EXPECT_EQ(now.size(), static_cast<size_t>(kSchoolSpots));
    DumpBotLog(s.f);
}

TEST(AutoplayBotSchool, WalksAMinuteOfTheSchoolOnVirtualControlsOnly) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load({.teacherOff = true});
    if (HasFatalFailure()) return;
    s.OpenHalls();
    if (HasFatalFailure()) return;
    Watch w;
    Play(s, w, 60 * 60);

    EXPECT_FALSE(s.bot->idle());
    EXPECT_GE(w.walked, 300.0f);
    EXPECT_NEAR(s.bot->distanceWalked(), w.walked, 1.0f);
    EXPECT_GE(s.bot->targetsReached(), 8);
    const std::vector<std::string> reached = s.bot->reachedIds(); // a copy: the bot goes before the end
    EXPECT_EQ(std::set<std::string>(reached.begin(), reached.end()).size(), reached.size());
    for (size_t i = 0; i < reached.size(); ++i)
        EXPECT_TRUE(s.f.LogContains("autoplay: reached " + reached[i] + " at ")) << reached[i];
    EXPECT_TRUE(s.f.LogContains("(" + std::to_string(reached.size()) + " of 45)"));
    EXPECT_EQ(w.framesOffFloor, 0) << "in a wall at " << w.worst.x << ", " << w.worst.z;
    EXPECT_EQ(w.framesOffMesh, 0) << "off the mesh at " << w.worst.x << ", " << w.worst.z;
    EXPECT_EQ(w.movesWithoutForward, 0);
    EXPECT_EQ(w.turnsWithoutMouse, 0);
    // Notebooks on the way are picked up; the third starts the hunt, but the teacher stays out.
    EXPECT_GE(s.gc->notebooks(), 3);
    EXPECT_TRUE(s.gc->spoopMode);
    EXPECT_FALSE(s.gc->morvo->activeSelf());
    EXPECT_FALSE(s.player->gameOver);

    s.f.engine().DestroyImmediate(s.botObject);
    EXPECT_TRUE(s.f.LogContains("autoplay: reached " + std::to_string(reached.size()) + " of 45 spots in "));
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
    s.f.Step();
    // Class 3's notebook spot lies just behind the door north of the start.
    ASSERT_TRUE(s.bot->HeadFor("notebook_0"));
    Watch w;
    bool opened = false;
    for (int i = 0; i < 20 * 60 && s.bot->targetId() == "notebook_0"; ++i) {
        Play(s, w, 1);
        for (DoorScript* d : FindObjectsOfType<DoorScript>()) opened = opened || d->DoorOpen();
    }
    const auto& reached = s.bot->reachedIds();
    EXPECT_NE(std::find(reached.begin(), reached.end(), "notebook_0"), reached.end());
    EXPECT_TRUE(opened);
    EXPECT_GE(s.bot->clicks(), 1);
    EXPECT_EQ(s.gc->notebooks(), 1) << "the notebook on the spot was not picked up";
    EXPECT_EQ(w.framesOffFloor, 0);
    EXPECT_EQ(w.movesWithoutForward, 0);
    DumpBotLog(s.f);
}

TEST(AutoplayBotSchool, PutsOffASpotBehindADoorThatStaysShut) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    s.f.Step();
    for (DoorScript* door : FindObjectsOfType<DoorScript>()) door->LockDoor(1e6f); // clicks do nothing
    ASSERT_TRUE(s.bot->HeadFor("notebook_0"));
    Watch w;
    Play(s, w, 20 * 60);
    const auto& reached = s.bot->reachedIds();
    EXPECT_EQ(std::find(reached.begin(), reached.end(), "notebook_0"), reached.end());
    EXPECT_GE(s.bot->targetsGivenUp(), 1);
    EXPECT_TRUE(s.f.LogContains("autoplay: no progress for 2.0 s"));
    EXPECT_TRUE(s.f.LogContains("autoplay: put off notebook_0"));
    EXPECT_GE(s.bot->replans(), 1);
    EXPECT_EQ(s.gc->notebooks(), 0);
    EXPECT_EQ(w.framesOffFloor, 0);
    EXPECT_EQ(w.movesWithoutForward, 0);
    DumpBotLog(s.f);
}

TEST(AutoplayBotSchool, TheSameSeedWalksTheSameWay) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    std::vector<std::string> first;
    Vector3 end[2];
    for (int run = 0; run < 2; ++run) {
        School s(7);
        s.Load({.teacherOff = true});
        if (HasFatalFailure()) return;
        s.OpenHalls();
        if (HasFatalFailure()) return;
        Watch w;
        Play(s, w, 25 * 60);
        end[run] = s.player->transform().position();
        if (run == 0)
            first = s.bot->reachedIds();
        else
            EXPECT_EQ(s.bot->reachedIds(), first);
    }
    EXPECT_GE(first.size(), 3u);
    EXPECT_LT(Distance(end[0], end[1]), 1e-3f);
}

TEST(AutoplayBotSchool, ToursTheWholeSchoolInFiveMinutes) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    struct Case {
        const char* what;
        AutoplayOptions options;
        int atLeast;
    };
    const Case cases[] = {{"teacher out", {.teacherOff = true}, 40}, {"teacher in", {}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        School s;
        s.Load(c.options);
        if (HasFatalFailure()) return;
        Watch w;
        for (int i = 0; i < 5 * 60 * 60 && !s.player->gameOver; ++i) Play(s, w, 1);
        std::printf("  %s: reached %d of 45 spots, %d notebooks, %s\n", c.what, s.bot->targetsReached(),
                    s.gc->notebooks(), s.player->gameOver ? "caught" : "not caught");
        EXPECT_GE(s.bot->targetsReached(), c.atLeast);
        if (s.player->gameOver) {
            s.f.Step(5);
            EXPECT_TRUE(s.f.LogContains("autoplay: caught after "));
            EXPECT_TRUE(s.f.LogContains("autoplay: reached " + std::to_string(s.bot->targetsReached()) +
                                        " of 45 spots in "));
        }
        EXPECT_EQ(w.framesOffFloor, 0) << "in a wall at " << w.worst.x << ", " << w.worst.z;
        DumpBotLog(s.f);
    }
}

TEST(AutoplayBotSchool, TurnsAwayWhenTheTeacherStandsOnTheWay) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load();
    if (HasFatalFailure()) return;
    s.OpenHalls();
    if (HasFatalFailure()) return;
    s.gc->ActivateSpoopMode();
    auto* agent = s.gc->morvo->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    // Far down the west hall; the teacher waits on that way, 15 units ahead.
    ASSERT_TRUE(s.bot->HeadFor("wander_2"));
    std::vector<Vector3> corners;
    NavMeshHit from;
    ASSERT_TRUE(NavMesh::SamplePosition(s.player->transform().position(), from, 6));
    ASSERT_TRUE(NavMesh::CalculatePath(from.position, SpotAt("wander_2"), corners));
    Vector3 ahead = corners.back();
    float walked = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        const float leg = BotMath::FlatDistance(corners[i - 1], corners[i]);
        if (walked + leg >= 15) {
            ahead = corners[i - 1] + (corners[i] - corners[i - 1]) * ((15 - walked) / leg);
            break;
        }
        walked += leg;
    }
    agent->Warp(ahead);
    for (int i = 0; i < 30 && s.bot->flights() == 0; ++i) s.f.Step();
    EXPECT_EQ(s.bot->flights(), 1);
    EXPECT_NE(s.bot->targetId(), "wander_2");
    EXPECT_TRUE(s.f.LogContains("autoplay: the teacher is on the way, "));
    // The new way keeps clear of the teacher.
    ASSERT_FALSE(s.bot->targetId().empty());
    ASSERT_TRUE(NavMesh::CalculatePath(from.position, SpotAt(s.bot->targetId()), corners));
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a = corners[i - 1], b = corners[i];
        for (int k = 0; k <= 10; ++k)
            EXPECT_GT(BotMath::FlatDistance(a + (b - a) * (k / 10.0f), ahead), 8.0f) << s.bot->targetId();
    }
    DumpBotLog(s.f);
}

TEST(AutoplayBotSchool, ATimedRunEndsTheProgramWithItsSummary) {
    ASSERT_TRUE(HaveSchool()) << "no School scene in content/scenes";
    School s;
    s.Load({.seconds = 3});
    if (HasFatalFailure()) return;
    s.f.Step(2 * 60);
    EXPECT_FALSE(s.f.engine().quitRequested());
    s.f.Step(2 * 60);
    EXPECT_TRUE(s.f.engine().quitRequested());
    EXPECT_TRUE(s.f.LogContains("autoplay: time is up after 3.0 s; the bot stops."));
    EXPECT_TRUE(s.f.LogContains("autoplay: reached " + std::to_string(s.bot->targetsReached()) +
                                " of 45 spots in 3.0 s"));
    EXPECT_EQ(Input::GetAxis("Forward"), 0.0f);
}
