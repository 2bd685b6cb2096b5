#pragma once
// The autoplay bot: walks the school as a player would, only through the input layer. It plans a
// path on the navigation mesh to a wander or notebook spot (in turn, drawn from a stream seeded by
// the game's random stream), turns the view with "Mouse X", walks with "Forward", runs with "Run"
// while stamina lasts, clicks doors and notebooks in reach in front of it, and plans again when it
// makes no progress.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/bot/BotRoute.h"

#include <random>
#include <set>
#include <string>
#include <vector>

class PlayerScript;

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
    /// Stuck moments after which a spot is given up.
    int maxStuckPerTarget = 3;
    /// Seconds spent at a reached spot (standing regains stamina).
    float restSeconds = 1.0f;
    /// Spots closer than this to the player are not chosen, units.
    float minTargetDistance = 15;

    static void Reflect(engine::TypeBuilder<AutoplayBot>& t);

    /// Makes every later scene load add a bot (used by --autoplay); safe to call more than once.
    static void Install();
    /// Stops adding bots to new scenes (tests).
    static void Uninstall();
    static bool installed();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Walks to spot `id` ("notebook_0") next instead of a drawn one; false when the spot is unknown
    /// or cannot be walked to from here. For tests and tools.
    bool HeadFor(const std::string& id);

    /// True when the bot found nothing to play with and only watches.
    bool idle() const { return idle_; }
    /// Units walked (flat) since the bot started.
    float distanceWalked() const { return walked_; }
    int targetsReached() const { return static_cast<int>(reached_.size()); }
    const std::vector<std::string>& reachedIds() const { return reached_; }
    int targetsGivenUp() const { return givenUp_; }
    int replans() const { return replans_; }
    int clicks() const { return clicks_; }
    /// Id of the spot walked to ("wander_17"), empty when none.
    const std::string& targetId() const { return target_.id; }
    /// Number of wander and notebook spots known.
    int spotCount() const { return static_cast<int>(spots_.size()); }

private:
    struct Spot {
        std::string id;
        engine::Vector3 position{0};
        bool notebook = false;
    };

    void GoIdle(const std::string& why);
    void CollectSpots();
    bool ChooseTarget(const engine::Vector3& from);
    void SetTarget(const Spot& s, const engine::Vector3& from);
    /// Plans a path to `to`; with `lookAhead`, a path that runs into something solid other than a
    /// door (a window pane, say) is refused, as a player who sees the glass would.
    bool PlanTo(const engine::Vector3& from, const engine::Vector3& to, bool lookAhead = false);
    bool SightBlocked(const std::vector<engine::Vector3>& corners) const;
    /// True when the planned path runs past a place where the bot got stuck before.
    bool PathHitsBlocked(const engine::Vector3& from) const;
    void Steer(const engine::Vector3& pos, float dt);
    void TryClick(const engine::Vector3& pos);
    void OnStuck(const engine::Vector3& pos);
    void GiveUp(const std::string& why);
    void ReleaseControls();
    void LogSummary();
    engine::Vector3 PlayerPosition() const;

    engine::Ref<PlayerScript> player_;
    std::vector<Spot> spots_;
    std::set<std::string> failed_;
    /// Where the bot gave up, stuck (closed doors, mostly); paths past them are avoided for a while.
    struct Blocked {
        engine::Vector3 at{0};
        double since = 0;
    };
    std::vector<Blocked> blocked_;
    bool noSpotLogged_ = false;
    std::string lastReached_;
    std::vector<std::string> recent_;
    Spot target_;
    bool hasTarget_ = false;
    bool wantNotebook_ = false;
    bool idle_ = false;
    bool stopped_ = false;
    bool summaryLogged_ = false;
    BotPath path_;
    RunGate run_;
    StuckWatch stuck_;
    std::mt19937 rng_;
    engine::Vector3 lastPos_{0};
    double startTime_ = 0;
    double targetSince_ = 0;
    float walked_ = 0;
    float rest_ = 0;
    float backOff_ = 0;
    float replanIn_ = 0;
    float clickCooldown_ = 0;
    float targetTimeout_ = 0;
    int stuckCount_ = 0;
    int givenUp_ = 0;
    int replans_ = 0;
    int clicks_ = 0;
    std::vector<std::string> reached_;
};
