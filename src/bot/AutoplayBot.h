#pragma once
// The autoplay bot: plays a run as a person would, only through the input layer. On the start-up
// screens it clicks the logo away and presses a key on the warning; in the main menu it waits for
// the logo overlay, moves the pointer onto the story button and clicks it; on an end screen it
// presses a key and, back in the menu, ends the program.
//
// In a play scene it plans a tour over the navigation mesh through the notebooks still standing
// and the useful pickups it can walk to, walks it (turning the view with "Mouse X", walking with
// "Forward", running with "Run" while stamina lasts), clicks whatever door, notebook or pickup the
// reticle rests on within reach, and plans again when it makes no progress. Spots it cannot walk
// to yet (behind the hall's swinging doors, say) wait until the notebook count changes or a while
// has passed. Before the notebook that starts the hunt it takes the useful pickups it can reach
// and fills its breath (the school is safe until then), and it starts the hunt with the notebook
// furthest from where the teacher comes out. Once the hunt is on it runs on its last stamina while
// the teacher is near, but never while the principal has it in sight, turns away when the teacher
// stands on its way and uses its items (chocolate when out of breath, soda and the alarm clock when
// the teacher comes close, scissors and boots on the robot when his hug would carry it towards the
// teacher). In the finale it touches the near-exit triggers until one exit is left and walks out
// through that one. A measurement tour walks every wander and notebook spot instead. Every spot
// reached and a summary go to the log.
//
// AutoplayBot.cpp runs the frame; AutoplayBotScreens.cpp plays the screens without a player;
// AutoplayBotTour.cpp keeps the spots and the tour; AutoplayBotSteer.cpp steers, clicks and keeps
// clear of the teacher; AutoplayBotItems.cpp uses the inventory; AutoplayBotJumpRope.cpp jumps
// Playtime's rope; AutoplayBotFirstPrize.cpp waits out the robot's hugs and side-steps him;
// AutoplayBotSecret.cpp walks into the secret room when the secret wall ends a run there;
// AutoplayBotPrincipal.cpp tells when the principal sees the bot.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/bot/BotRoute.h"
#include "src/common/Items.h"

#include <random>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}
class GameControllerScript;
class PlayerScript;

/// How a bot added by --autoplay plays.
struct AutoplayOptions {
    /// Keeps the hunting teacher out of the school (inactive), for measurement runs.
    bool teacherOff = false;
    /// Seconds of play after which (or once caught, if sooner) the bot logs its summary and ends
    /// the program; 0 plays on.
    float seconds = 0;
    /// Tours every wander and notebook spot, round after round, instead of playing for the
    /// notebooks and the exits (measurement runs).
    bool everySpot = false;
    /// Writes the run's trace lines to the log as well (to compare two runs of one seed).
    bool traceLog = false;
};

/// What the bot's run has come to, kept across scene loads.
struct AutoplayRun {
    /// Scenes the bot joined, in order (a scene loaded twice is listed twice).
    std::vector<std::string> scenes;
    /// The bot clicked the story button.
    bool started = false;
    /// "won", "caught" or "secret" (the secret wall ended it) once the run is decided; empty before.
    std::string outcome;
    /// Seconds of play in the school and notebooks held when the run was decided.
    float playSeconds = 0;
    int notebooks = 0;
    /// The bot came back to the main menu after the run and ended the program.
    bool finished = false;
    bool decided() const { return !outcome.empty(); }
    /// One line per second of play in a play scene: scene, frame, seconds, player and teacher
    /// positions, notebooks and numbers drawn from the random stream. Two runs of one seed give
    /// the same lines.
    std::vector<std::string> trace;
};

class AutoplayBot : public engine::Behaviour {
public:
    /// Units (flat) from a spot that count as having reached it.
    float reachRadius = 2.5f;
    /// Units (flat) from a corner at which the bot heads for the next one.
    float cornerRadius = 2.0f;
    /// How far inner corners are moved off the walls they round, units.
    float cornerClearance = 1.5f;
    /// Fastest turn, degrees per second.
    float maxTurnRate = 270;
    /// Walks forward only while the heading is off by less than this, degrees.
    float walkCone = 35;
    /// Runs only while the heading is off by less than this, degrees.
    float runCone = 15;
    float runStopStamina = 10;
    float runStartStamina = 50;
    /// Seconds without a unit of progress that count as stuck.
    float stuckSeconds = 2;
    /// Stuck moments after which a spot is put off for later.
    int maxStuckPerTarget = 3;
    /// Seconds spent at a reached spot (standing regains stamina).
    float restSeconds = 0.3f;
    /// The teacher nearer than this (units, flat) and on the way makes the bot turn away.
    float fleeRadius = 30;
    /// A way that passes nearer than this to the teacher (units, flat) counts as being on its way.
    float teacherClearance = 10;
    /// The teacher nearer than this along the floor (units of path) counts as after the bot.
    float dangerPath = 100;
    /// With the teacher further than this (units of path), a bot short of breath stands to regain it.
    float breathPath = 130;
    /// How this bot plays; a bot added by --autoplay takes the installed options.
    AutoplayOptions options;

    static void Reflect(engine::TypeBuilder<AutoplayBot>& t);

    /// Makes every later scene load add a bot (used by --autoplay); safe to call more than once.
    static void Install(const AutoplayOptions& options = {});
    /// Stops adding bots to new scenes (tests).
    static void Uninstall();
    static bool installed();
    /// The run played since the last Install.
    static const AutoplayRun& run();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Walks to spot `id` ("notebook_0") next, ahead of the tour; false when the spot is unknown
    /// or cannot be walked to from here. For tests and tools.
    bool HeadFor(const std::string& id);

    /// True when the bot found nothing to play with and only watches.
    bool idle() const { return idle_; }
    /// Units walked (flat) since the bot started.
    float distanceWalked() const { return walked_; }
    /// Different wander and notebook spots reached so far.
    int targetsReached() const { return markersReached_; }
    /// Ids of the spots reached (pickups and exits too), in order, each once.
    const std::vector<std::string>& reachedIds() const { return reached_; }
    /// Times a spot was put off (stuck, too slow, path gone).
    int targetsGivenUp() const { return givenUp_; }
    int replans() const { return replans_; }
    int clicks() const { return clicks_; }
    /// Times the bot turned away from the teacher.
    int flights() const { return flights_; }
    /// Id of the spot walked to ("wander_17"), empty when none.
    std::string targetId() const;
    /// Number of wander and notebook spots on the mesh.
    int spotCount() const;
    /// Wander and notebook markers in the scene, on the mesh or not.
    int markerCount() const { return markers_; }
    /// Ids of the spots still to walk in this round, in tour order (the one walked to first).
    std::vector<std::string> tourIds() const;
    /// Ids of the spots the last plan found no path to, in spot order.
    std::vector<std::string> skippedIds() const;
    /// Rounds of the tour begun (a new one starts once every spot of the last is done).
    int round() const { return round_; }
    /// Items used so far.
    int itemsUsed() const { return itemsUsed_; }
    /// Pickups taken so far.
    int pickupsTaken() const { return pickupsTaken_; }

private:
    enum class SpotKind { Wander, Notebook, Pickup, NearExit, ExitTrigger };
    enum class Screen { None, Logo, Warning, Menu, End };
    struct Spot {
        std::string id;
        SpotKind kind = SpotKind::Wander;
        /// Where the bot walks to, on the mesh.
        engine::Vector3 position{0};
        /// The notebook, pickup or trigger the spot is for; none for a wander spot.
        engine::Ref<engine::GameObject> object;
        /// For an exit trigger: the near-exit trigger of the same exit.
        int pair = -1;
        /// Every way from here leaves by the same side (a room, the end of a hall): no place to
        /// run to.
        bool deadEnd = false;
        bool reached = false;   // ever
        bool doneRound = false; // in this round
    };

    /// The run's record, which every scene's bot adds to.
    static AutoplayRun& Record();

    // AutoplayBotScreens.cpp
    /// Takes up the scene as a screen; false when there is nothing on it to press.
    bool StartScreen(const std::string& scene);
    void UpdateScreen();
    /// Points at the story button and clicks it once the pointer rests there.
    void PlayMenu(double t);
    /// Back in the menu after the run: the summary, and the program ends.
    void FinishRun();

    // AutoplayBot.cpp
    void GoIdle(const std::string& why);
    /// Records the run as decided ("won", "caught") with this scene's play time.
    void Decide(const std::string& outcome);
    void Stop(const std::string& why);
    void Arrive(int spot);
    void GiveUp(const std::string& why);
    void OnStuck(const engine::Vector3& pos);
    void ReleaseControls();
    void LogSummary();
    /// A line on where the bot is and what holds it, after a minute of play with no spot reached.
    void LogStatusWhenQuiet(const engine::Vector3& pos, float dt);
    double Elapsed() const;
    engine::Vector3 PlayerPosition() const;
    /// Adds the trace line of each whole second of play passed since the last one.
    void Trace(const engine::Vector3& pos);

    // AutoplayBotSecret.cpp
    /// The secret wall took the run to the secret room: the run is decided as "secret" and the bot
    /// walks into the room.
    void EnterSecretRoom();
    void WalkIntoSecretRoom();

    // AutoplayBotTour.cpp
    void CollectSpots();
    /// Marks the wander spots every way from which leaves by the same side.
    void FindDeadEnds();
    /// True when the spot belongs to the tours now (a notebook still standing, a pickup worth
    /// taking, an exit still to touch); every wander and notebook spot on a measurement tour.
    bool Wanted(const Spot& s) const;
    /// The notebook or pickup of a spot is gone, or an exit's trigger is spent.
    bool Spent(const Spot& s) const;
    /// Plans again when the phase of the run changes (a notebook taken, the finale, an exit).
    void WatchPhase(const engine::Vector3& pos);
    /// True when the next notebook starts the hunt, in a run with a teacher to come (the school is safe
    /// until then).
    bool HuntIsNext() const;
    /// True when the next notebook starts the hunt and a useful pickup can still be walked to from
    /// `from`: with the school still safe, the bot takes those first.
    bool PickupsFirst(const engine::Vector3& from) const;
    /// With the hunt next and the pickups taken: the notebook to start it with, the one furthest
    /// along the floor from where the teacher comes out, so the hunt starts far from it; -1 when
    /// none can be walked to from `from`.
    int HuntNotebook(const engine::Vector3& from) const;
    /// Plans a path to `to` into path_; false when there is none.
    bool PlanTo(const engine::Vector3& from, const engine::Vector3& to);
    /// Plans the tour over this round's spots not yet done, from `from`.
    void PlanTour(const engine::Vector3& from, const char* why);
    /// Takes the next spot of the tour that can be walked to; false when none is left.
    bool NextTarget(const engine::Vector3& from);
    void SetTarget(int spot, const engine::Vector3& from);
    /// Counts every spot of this round within reach of `pos` as reached.
    void MarkPassed(const engine::Vector3& pos);
    /// Plans again when the notebook count changed or a put-off spot is due a retry.
    void WatchForNewWays(const engine::Vector3& pos, float dt);

    // AutoplayBotSteer.cpp
    void Steer(const engine::Vector3& pos, float dt);
    /// Stands and turns towards `point`; true once the heading is within `cone` degrees.
    bool TurnTowards(const engine::Vector3& pos, const engine::Vector3& point, float dt, float cone);
    /// Faces the notebook or pickup of the target spot and clicks it; gives up after a while.
    void FaceTarget(const engine::Vector3& pos, float dt);
    void TryClick(const engine::Vector3& pos);
    void KeepTeacherOut();
    /// Turns towards a spot away from the teacher when the teacher stands on the way.
    void WatchTeacher(const engine::Vector3& pos, float dt);
    bool PathNear(const engine::Vector3& from, const engine::Vector3& point, float radius) const;
    /// True when every point of the planned way, the first stretch of it, is one the bot reaches
    /// before a teacher `ratio` times its speed could.
    bool PathAhead(const engine::Vector3& from, const engine::Vector3& teacher, float ratio) const;
    /// Units of path on the mesh from `from` to `to` (the flat distance when there is none).
    float WalkLength(const engine::Vector3& from, const engine::Vector3& to) const;
    /// Units by which the bot, `ratio` times slower than the teacher, reaches `spot` ahead of it
    /// (plans the way to it); very negative when the way passes the teacher or there is none.
    float Lead(int spot, const engine::Vector3& pos, const engine::Vector3& teacher, float ratio);
    /// True while the next notebook starts the hunt and the bot is short of breath: it stands to
    /// fill it before it takes that notebook (standing costs nothing with the teacher not yet out).
    bool FillsBreathFirst() const;
    /// The hunting teacher's object when it is in the school, else null.
    engine::GameObject* Teacher() const;

    // AutoplayBotJumpRope.cpp
    /// Jumps Playtime's rope while her game holds the player; true while it does.
    bool PlayJumpRope(const engine::Vector3& pos, float dt);

    // AutoplayBotItems.cpp
    /// Picks an item to use now; true while an item use holds the controls this frame.
    bool UseItems(const engine::Vector3& pos, float dt);
    /// True when a soda jet from `pos` at the teacher could carry it into an exit's near trigger
    /// not yet passed.
    bool ShovesIntoAnExit(const engine::Vector3& pos, const engine::Vector3& teacher) const;
    /// Slot holding `item`, or -1.
    int SlotOf(Item item) const;
    /// Holds still and turns to the target of aimItem_ (the teacher for the soda, the robot for the
    /// scissors), then uses the item; true while that holds the controls this frame.
    bool Aim(const engine::Vector3& pos, float dt);
    /// True when the robot is driving at the bot (or holds it) and the scissors can stop him.
    bool RobotComing(const engine::Vector3& pos) const;
    /// Selects the slot with the number key, then right-clicks a frame later.
    void BeginUse(int slot, const char* why);

    // AutoplayBotPrincipal.cpp
    /// True when the principal has the player in sight, along the ray he sees by: running or a drink
    /// then earns a detention.
    bool PrincipalSees() const;

    // AutoplayBotFirstPrize.cpp
    /// Waits out a hug and side-steps the robot; true while that holds the controls this frame.
    bool DodgeFirstPrize(const engine::Vector3& pos, float dt);
    /// The hugging robot's object when it is in the school, else null.
    engine::GameObject* FirstPrize() const;
    /// True when a hug by the robot at `robot` would carry the bot at `pos` towards the hunting
    /// teacher, or only hold it up (no teacher hunts); false when it carries it away (a lift).
    bool HugHurts(const engine::Vector3& pos, const engine::Vector3& robot) const;

    engine::Ref<PlayerScript> player_;
    engine::Ref<GameControllerScript> gc_;
    std::vector<Spot> spots_;
    int markers_ = 0;
    std::vector<int> tour_;
    std::vector<int> skipped_;
    /// Spots put off this round (no path, stuck); retried when the notebook count changes.
    std::vector<int> putOff_;
    int target_ = -1;
    /// The tour is over the pickups before the notebook that starts the hunt (PickupsFirst).
    bool pickupsFirst_ = false;
    /// The notebook picked to start the hunt with (HuntNotebook), or -1.
    int huntBook_ = -1;
    bool fleeing_ = false;
    /// The teacher is near: run on whatever stamina is left.
    bool chased_ = false;
    bool idle_ = false;
    bool stopped_ = false;
    bool summaryLogged_ = false;
    bool teacherHeldLogged_ = false;
    BotPath path_;
    RunGate run_;
    StuckWatch stuck_;
    engine::Vector3 lastPos_{0};
    double startTime_ = 0;
    double targetSince_ = 0;
    float walked_ = 0;
    float rest_ = 0;
    float backOff_ = 0;
    float replanIn_ = 0;
    float clickCooldown_ = 0;
    float targetTimeout_ = 0;
    float retryIn_ = 0;
    float teacherCheckIn_ = 0;
    float fleeCooldown_ = 0;
    /// Units of path from the teacher to the bot at the last look; huge when it is not hunting.
    float teacherPath_ = 1e9f;
    int deadEnds_ = -1;
    int lastNotebooks_ = -1;
    int stuckCount_ = 0;
    int givenUp_ = 0;
    int replans_ = 0;
    int clicks_ = 0;
    int flights_ = 0;
    int round_ = 1;
    /// Wander and notebook spots among reached_.
    int markersReached_ = 0;
    // Screens.
    Screen screen_ = Screen::None;
    double screenSince_ = 0;
    double nextPress_ = 0;
    double pointedAt_ = -1;
    double clickedAt_ = -1;
    bool overlayLogged_ = false;
    // The run's phase, to notice changes.
    int phaseNotebooks_ = -1;
    int phaseExits_ = -1;
    bool phaseFinale_ = false;
    // Facing a notebook or pickup at the end of the way.
    bool facing_ = false;
    float faceTime_ = 0;
    // Items.
    int useSlot_ = -1;
    int useFrames_ = 0;
    float itemCooldown_ = 0;
    /// Seconds left to turn to the target of the item being aimed (soda at the teacher, scissors
    /// at the robot); 0 when nothing is aimed.
    float aim_ = 0;
    Item aimItem_ = Item::Nothing;
    /// The item use under way turns to this object until the click (none for a plain use).
    engine::Ref<engine::GameObject> useAt_;
    int itemsUsed_ = 0;
    int pickupsTaken_ = 0;
    int lastItemCount_ = 0;
    std::vector<std::string> reached_;
    // The jump rope: a game is on, and the swing in flight has been jumped.
    bool ropeGame_ = false;
    bool ropeJumped_ = false;
    /// Seconds of side-stepping the robot left.
    float dodge_ = 0;
    /// The robot holds the player.
    bool hugged_ = false;
    /// Seconds of play without a spot reached before the next status line.
    float quietFor_ = 0;
    /// In the secret room, walking into it.
    bool secretRoom_ = false;
    /// Whole seconds of play traced so far.
    int traced_ = 0;
    /// The bot's own choices, seeded from the game's random stream.
    std::mt19937 rng_;
};
