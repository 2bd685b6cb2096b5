// The bot's frame in a play scene: waits out pauses and learning games, counts spots passed, keeps
// to the tour, uses items, faces what it came for and watches for being stuck; the start, the stop
// and the log lines of a run, and the record of the run that outlives the scene.
#include "src/bot/AutoplayBot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSystem.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
#include "src/common/SceneNames.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

VORTELAK_COMPONENT(AutoplayBot);

namespace {
// A minute of play without a spot reached is worth a line in the log.
constexpr float kQuietStatusSeconds = 60;

// These three live outside the bot because each loaded scene gets a new one: the switch and the
// options feed the next bot, and the record goes on collecting.
bool gInstalled = false;
AutoplayOptions gOptions;
AutoplayRun gRun;

constexpr float kBackOffSeconds = 0.5f;
constexpr float kReplanEvery = 1.0f;

// Adds a bot to every scene that loads while autoplay is on.
class AutoplaySystem : public EngineSystem {
public:
    int order() const override { return 900; }
    void SceneLoaded(Scene& scene) override {
        // The system is registered whether or not autoplay is on, so scene loads come through here
        // in both cases.
        if (!gInstalled) return;
        Engine* e = Engine::Get();
        if (!e) return;
        GameObject* go = e->CreateObjectIn(scene, "Autoplay Bot");
        go->AddComponent<AutoplayBot>()->options = gOptions;
    }
};
VORTELAK_SYSTEM(AutoplaySystem);

} // namespace

void AutoplayBot::Reflect(TypeBuilder<AutoplayBot>& t) {
    VORTELAK_FIELDS(t, reachRadius, cornerRadius, cornerClearance, maxTurnRate, walkCone, runCone,
                    runStopStamina, runStartStamina, stuckSeconds, maxStuckPerTarget, restSeconds, fleeRadius,
                    teacherClearance, dangerPath, breathPath);
}

void AutoplayBot::Install(const AutoplayOptions& options) {
    gInstalled = true;
    gOptions = options;
    gRun = {};
}
// Leaves the record alone, so run() can still be read afterwards; the next Install clears it.
void AutoplayBot::Uninstall() {
    gInstalled = false;
    gOptions = {};
}
bool AutoplayBot::installed() { return gInstalled; }
const AutoplayRun& AutoplayBot::run() { return gRun; }
AutoplayRun& AutoplayBot::Record() { return gRun; }

// Does nothing once the run counts as decided, so the first outcome stands. The time and notebook
// count it logs are the ones Update stored last.
void AutoplayBot::Decide(const std::string& outcome) {
    if (gRun.decided() || !player_) return;
    gRun.outcome = outcome;
    Log::Info("autoplay: the run is " + outcome + " after " + BotText::Fixed(gRun.playSeconds) +
              " s of play with " + std::to_string(gRun.notebooks) + " notebooks.");
}

Vector3 AutoplayBot::PlayerPosition() const { return player_ ? player_->transform().position() : Vector3(0); }

double AutoplayBot::Elapsed() const { return Time::time() - startTime_; }

// Writes at most one line per call and about one per second: traced_ counts the lines and is also
// the next second due. With traced_ at 4, a long frame that ends at 6.1 s is made up for by one
// line in each of three calls, until traced_ is 7. Without a teacher its position prints as zeros.
void AutoplayBot::Trace(const Vector3& pos) {
    if (Elapsed() < traced_) return;
    ++traced_;
    const GameObject* teacher = Teacher();
    const Vector3 t = teacher ? teacher->transform().position() : Vector3(0);
    char line[256];
    // Bounded by the buffer size: a very long scene name cuts the line short instead of writing
    // past the end.
    std::snprintf(line, sizeof line, "%s f%lld t%.3f p(%.4f %.4f %.4f) m(%.4f %.4f %.4f) n%d r%llu",
                  ActiveSceneName().c_str(), static_cast<long long>(Time::frameCount()), Elapsed(), pos.x,
                  pos.y, pos.z, t.x, t.y, t.z, gRun.notebooks,
                  static_cast<unsigned long long>(Random::draws()));
    gRun.trace.emplace_back(line);
    if (options.traceLog) Log::Info(std::string("autoplay: trace ") + line);
}

// Start takes this way out only ahead of its Attach call, so OnDestroy can leave the input source
// alone for an idle bot.
void AutoplayBot::GoIdle(const std::string& why) {
    idle_ = true;
    ReleaseControls();
    Log::Info("autoplay: " + why + "; the bot idles.");
}

// Sorts the scene into its case before anything is attached: without a player there is a screen to
// press or the bot idles, the secret room has its own walk, and a scene without a mesh or without
// spots idles too. Only what remains gets the input source, the starting marks and a tour. The
// spots must be collected before the tour is planned.
void AutoplayBot::Start() {
    run_.stopBelow = runStopStamina;
    run_.startAbove = runStartStamina;
    stuck_.window = stuckSeconds;

    const std::string scene = ActiveSceneName();
    gRun.scenes.push_back(scene);
    player_ = FindObjectOfType<PlayerScript>();
    if (!player_) {
        if (!StartScreen(scene)) GoIdle("no player in scene \"" + scene + "\" and nothing on it to press");
        return;
    }
    if (scene == SceneNames::Secret) return EnterSecretRoom();
    gc_ = FindObjectOfType<GameControllerScript>();
    NavMeshSystem* nav = NavMeshSystem::Current();
    if (!nav || !nav->buildInfo().built)
        return GoIdle("scene \"" + scene + "\" has no navigation mesh (nothing static to walk on)");
    // One draw from the shared stream seeds the bot's own generator, so its later choices need no
    // further shared draws, and the same draw gives the same choices.
    rng_.seed(static_cast<uint32_t>(Random::Range(0, 1 << 30)));
    CollectSpots();
    if (spotCount() == 0)
        return GoIdle("scene \"" + scene + "\" has no wander or notebook spots on the mesh");

    BotInputSource::Get().Attach();
    startTime_ = Time::time();
    lastPos_ = PlayerPosition();
    stuck_.Reset(lastPos_);
    lastNotebooks_ = gc_ ? gc_->notebooks() : 0;
    // spotCount() covers wander and notebook spots only, so the difference logged below is the
    // wander spots: 20 counted with 7 notebooks gives 13.
    int notebooks = 0;
    for (const Spot& s : spots_) notebooks += s.kind == SpotKind::Notebook ? 1 : 0;
    Log::Info("autoplay: playing \"" + scene + "\" from " + BotText::Where(lastPos_) + " with " +
              std::to_string(spotCount() - notebooks) + " wander spots and " + std::to_string(notebooks) +
              " notebook spots" + (options.teacherOff ? ", the teacher kept out" : "") +
              (options.everySpot ? ", touring every spot" : ", playing for the notebooks and the exits") +
              (options.seconds > 0 ? ", for " + BotText::Fixed(options.seconds) + " s" : "") + ".");
    KeepTeacherOut();
    phaseNotebooks_ = lastNotebooks_;
    phaseFinale_ = gc_ && gc_->finaleMode;
    phaseExits_ = gc_ ? gc_->exitsReached : 0;
    PlanTour(lastPos_, "start");
}

// Ends the play but not the bot's duties: Update returns at once from now on, while OnDestroy
// still detaches the input source. The summary is logged here, and summaryLogged_ keeps OnDestroy
// from repeating it.
void AutoplayBot::Stop(const std::string& why) {
    stopped_ = true;
    ReleaseControls();
    Log::Info("autoplay: " + why + "; the bot stops.");
    LogSummary();
}

// A ladder of early returns, the most binding first: ended and special scenes, the catch and the
// time limit, pauses, the learning game, the jump rope, items, dodging, resting, the choice of a
// target, and steering last. A step that returns has settled the controls for this frame, so a new
// step that returns without driving must release them, or the last walk input stays set.
void AutoplayBot::Update() {
    if (idle_ || stopped_) return;
    if (screen_ != Screen::None) return UpdateScreen();
    if (secretRoom_) return WalkIntoSecretRoom();
    if (!player_) return Stop("the player is gone");
    // Kept every frame: the scene may end under the bot (an exit loads the results).
    gRun.playSeconds = static_cast<float>(Elapsed());
    gRun.notebooks = gc_ ? gc_->notebooks() : 0;
    // Before the pause check: the catch stops time.
    const bool caught = player_->gameOver;
    const bool timeUp = options.seconds > 0 && Elapsed() >= options.seconds;
    // When both fall in one frame, the catch names the outcome. A timed run quits the engine
    // either way; an untimed one that ends in a catch leaves it running.
    if (caught || timeUp) {
        if (caught) Decide("caught");
        Stop(caught ? "caught after " + BotText::Fixed(Elapsed()) + " s"
                    : "time is up after " + BotText::Fixed(Elapsed()) + " s");
        // A timed run is a measurement: it ends with the bot's play.
        if (Engine* e = Engine::Get(); e && options.seconds > 0) e->Quit();
        return;
    }
    const float dt = Time::delta();
    // Returning here also holds the cooldowns, the rest and the stuck watch still, so a pause is
    // never taken for a lack of progress.
    if (Time::timeScale == 0 || dt <= 0) {
        ReleaseControls(); // paused: wait
        return;
    }
    KeepTeacherOut();
    if (gc_ && gc_->isLearningActive()) {
        ReleaseControls(); // the learning game closes by itself
        return;
    }

    const Vector3 pos = PlayerPosition();
    Trace(pos);
    // lastPos_ moves on only in frames that get this far, so a shift during a learning game is
    // added afterwards as one straight piece.
    walked_ += BotMath::FlatDistance(pos, lastPos_);
    lastPos_ = pos;
    if (clickCooldown_ > 0) clickCooldown_ -= dt;
    if (fleeCooldown_ > 0) fleeCooldown_ -= dt;
    if (itemCooldown_ > 0) itemCooldown_ -= dt;
    // Stands ahead of the steps that may return early, so a bot held in the jump rope or resting
    // still reports.
    LogStatusWhenQuiet(pos, dt);
    if (PlayJumpRope(pos, dt)) return;
    MarkPassed(pos);
    WatchPhase(pos);
    if (target_ >= 0 && !facing_ &&
        BotMath::FlatDistance(pos, spots_[static_cast<size_t>(target_)].position) <= reachRadius)
        Arrive(target_); // a spot of an earlier round, walked to when turning from the teacher
    WatchForNewWays(pos, dt);
    if (UseItems(pos, dt)) return;
    if (DodgeFirstPrize(pos, dt)) return;

    if (rest_ > 0) {
        rest_ -= dt;
        ReleaseControls();
        // Standing still on purpose must not count as being stuck, so the watch starts afresh from
        // here in each resting frame.
        stuck_.Reset(pos);
        return;
    }
    // The steps below index spots_ with target_ unchecked, so NextTarget has to leave a valid
    // target whenever it returns true.
    if (target_ < 0 && !NextTarget(pos)) {
        ReleaseControls();
        return;
    }
    // Catches what the stuck watch cannot: a bot that keeps moving without arriving, and one that
    // stands facing its target, since that case returns before stuck_ is updated.
    if (Time::time() - targetSince_ > targetTimeout_) {
        GiveUp("took longer than " + BotText::Fixed(targetTimeout_) + " s");
        ReleaseControls();
        return;
    }

    // Plan again now and then from where the body really is: it never follows the line exactly.
    replanIn_ -= dt;
    if (replanIn_ <= 0) {
        replanIn_ = kReplanEvery;
        if (!PlanTo(pos, spots_[static_cast<size_t>(target_)].position)) {
            GiveUp("the path closed");
            ReleaseControls();
            return;
        }
    }
    if (facing_) return FaceTarget(pos, dt);
    WatchTeacher(pos, dt);
    // Far from the hunting teacher and short of breath: stand a moment to get it back.
    if (!options.everySpot && !chased_ && teacherPath_ < 1e8f && teacherPath_ > breathPath &&
        player_->stamina < 0.6f * player_->maxStamina) {
        // One second at a time, then the conditions are looked at again: with a maximum stamina of
        // 100 the bot keeps stopping until it has 60 or the teacher's path is down to breathPath.
        rest_ = 1.0f;
        ReleaseControls();
        return;
    }
    Steer(pos, dt);
    TryClick(pos);
    // Reached only in frames that steered, so the watch measures attempts to walk and nothing
    // else.
    if (stuck_.Update(pos, dt)) OnStuck(pos);
}

void AutoplayBot::LogStatusWhenQuiet(const Vector3& pos, float dt) {
    // Arrive sets this back to zero, even for a spot reached before, so a line means a full minute
    // of play without any arrival.
    quietFor_ += dt;
    if (quietFor_ < kQuietStatusSeconds) return;
    quietFor_ = 0;
    std::string held;
    if (player_->jumpRope) held += ", in the jump rope";
    if (player_->hugging) held += ", hugged";
    if (player_->sweeping) held += ", swept";
    if (gc_ && gc_->isLearningActive()) held += ", in the learning game";
    if (rest_ > 0) held += ", resting";
    Log::Info("autoplay: no spot reached for " + BotText::Fixed(kQuietStatusSeconds, 0) + " s; at " +
              BotText::Where(pos) + " after " + BotText::Fixed(Elapsed()) + " s, heading for " +
              (target_ >= 0 ? targetId() : std::string("nothing")) + held + ", " +
              std::to_string(gc_ ? gc_->notebooks() : 0) + " notebooks, walked " +
              BotText::Fixed(walked_, 0) + " units.");
}

// Finishes the visit to a spot, which need not be the target: another one is ticked off and the
// current walk goes on. A target that holds something to take needs two steps: the first call only
// starts the facing, and the visit ends in a call made once Spent() is true. When touring every
// spot, standing there is enough.
void AutoplayBot::Arrive(int spot) {
    Spot& s = spots_[static_cast<size_t>(spot)];
    quietFor_ = 0;
    // What the bot came for still stands there: it turns to it and clicks.
    if (spot == target_ && !options.everySpot && !Spent(s) &&
        (s.kind == SpotKind::Notebook || s.kind == SpotKind::Pickup || s.kind == SpotKind::ExitTrigger)) {
        // The clock starts with the first call only; later calls while facing must not set it
        // back.
        if (!facing_) facing_ = true, faceTime_ = 0;
        return;
    }
    s.doneRound = true;
    std::erase(tour_, spot);
    std::erase(putOff_, spot);
    // Guards the count and the log line, so a spot visited again in a later round is counted once.
    if (!s.reached) {
        s.reached = true;
        reached_.push_back(s.id);
        const bool marker = s.kind == SpotKind::Wander || s.kind == SpotKind::Notebook;
        markersReached_ += marker ? 1 : 0;
        Log::Info(
            "autoplay: reached " + s.id + " at " + BotText::Fixed(Elapsed()) + " s" +
            (marker ? " (" + std::to_string(markersReached_) + " of " + std::to_string(markers_) + ")" : "") +
            ".");
    }
    if (spot == target_) {
        target_ = -1;
        fleeing_ = false;
        facing_ = false;
        path_.Clear();
        // With the teacher after it the bot goes straight on, and looks at its next way at once.
        rest_ = chased_ ? 0.0f : restSeconds;
        teacherCheckIn_ = 0;
        fleeCooldown_ = 0;
    }
}

// Needs a current target, since target_ is used as an index straight away. The spot moves from the
// tour to putOff_, where it is listed once however often it fails, and the walking state is
// cleared so that Update chooses anew. The lists must be updated before target_ is set to -1.
void AutoplayBot::GiveUp(const std::string& why) {
    const Spot& s = spots_[static_cast<size_t>(target_)];
    Log::Info("autoplay: put off " + s.id + " after " + BotText::Fixed(Time::time() - targetSince_) + " s (" +
              why + ").");
    if (std::find(putOff_.begin(), putOff_.end(), target_) == putOff_.end()) putOff_.push_back(target_);
    std::erase(tour_, target_);
    ++givenUp_;
    target_ = -1;
    fleeing_ = false;
    facing_ = false;
    path_.Clear();
    // Besides the short wait, this lets go of the controls in the resting branch of Update, which
    // matters after OnStuck, as that does not release them itself.
    rest_ = 0.3f;
}

// With maxStuckPerTarget at 3, the first three calls back off and plan again, and the fourth gives
// the target up.
void AutoplayBot::OnStuck(const Vector3& pos) {
    ++stuckCount_;
    if (stuckCount_ > maxStuckPerTarget)
        return GiveUp("stuck " + std::to_string(stuckCount_) + " times near " + BotText::Where(pos));
    Log::Info("autoplay: no progress for " + BotText::Fixed(stuckSeconds) + " s near " + BotText::Where(pos) +
              " on the way to " + targetId() + "; backing off and planning again.");
    ++replans_;
    backOff_ = kBackOffSeconds;
    clickCooldown_ = 0; // a closed door in the way gets a click straight away
    if (!PlanTo(pos, spots_[static_cast<size_t>(target_)].position)) GiveUp("no path from here");
}

std::string AutoplayBot::targetId() const {
    return target_ < 0 ? std::string() : spots_[static_cast<size_t>(target_)].id;
}

// Covers walking, side-stepping, turning and running. Any further control the bot holds has to be
// added here, or it would stay held through pauses and after a stop.
void AutoplayBot::ReleaseControls() {
    Input::SetVirtualAxis("Forward", 0);
    Input::SetVirtualAxis("Strafe", 0); // set only by the side-step from the robot
    Input::SetVirtualAxis("Mouse X", 0);
    Input::SetVirtualButton("Run", false);
}

int AutoplayBot::spotCount() const {
    int n = 0;
    for (const Spot& s : spots_) n += s.kind == SpotKind::Wander || s.kind == SpotKind::Notebook ? 1 : 0;
    return n;
}

void AutoplayBot::LogSummary() {
    if (summaryLogged_ || idle_) return;
    summaryLogged_ = true;
    // Lists unreached spots of every kind, while the count below covers wander and notebook spots
    // only, so a pickup can be named here even when that count is full.
    std::string missing;
    for (const Spot& s : spots_)
        if (!s.reached) missing += (missing.empty() ? "" : ", ") + s.id;
    Log::Info("autoplay: reached " + std::to_string(markersReached_) + " of " + std::to_string(markers_) +
              " spots in " + BotText::Fixed(Elapsed()) + " s");
    Log::Info("autoplay: summary: walked " + BotText::Fixed(walked_) + " units, " + std::to_string(round_) +
              " rounds of the tour begun, put off " + std::to_string(givenUp_) + " times, planned again " +
              std::to_string(replans_) + " times when stuck, turned from the teacher " +
              std::to_string(flights_) + " times, clicked " + std::to_string(clicks_) + " times, took " +
              std::to_string(pickupsTaken_) + " pickups, used " + std::to_string(itemsUsed_) + " items" +
              (missing.empty() ? "" : "; not reached: " + missing) + ".");
}

// A disabled bot gets no more updates in which to let go of what it holds.
void AutoplayBot::OnDisable() {
    if (!idle_) ReleaseControls();
}

// Detach answers the Attach in Start and must come before the screen check, so that it also runs
// for a bot that only pressed buttons. Such a bot has no tour to sum up.
void AutoplayBot::OnDestroy() {
    if (idle_) return;
    ReleaseControls();
    BotInputSource::Get().Detach();
    if (screen_ != Screen::None) return;
    LogSummary();
}
