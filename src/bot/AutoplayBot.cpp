#include "src/bot/AutoplayBot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Physics.h"
#include "src/bot/BotInputSource.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

VORTELAK_COMPONENT(AutoplayBot);

namespace {

bool gInstalled = false;

// Reaches of the hand's clicks (doors, pickups), kept a little short so that a click always lands.
constexpr float kDoorClickReach = 13.0f;
constexpr float kNotebookClickReach = 8.5f;
constexpr float kClickCone = 30.0f;
constexpr float kClickEvery = 0.6f;
constexpr float kReplanEvery = 1.0f;
constexpr float kBackOffSeconds = 0.5f;
constexpr float kBlockedRadius = 3.5f;
constexpr float kRetryWait = 5.0f;
constexpr double kBlockedMemory = 30.0;
constexpr int kCandidates = 3;
constexpr size_t kRecentSpots = 8;

float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const glm::vec2 d = v - u;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - u, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (u + d * t));
}

std::string Fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Where(const Vector3& p) { return "(" + Fixed(p.x) + ", " + Fixed(p.z) + ")"; }

// Adds a bot to every scene that loads while autoplay is on.
class AutoplaySystem : public EngineSystem {
public:
    int order() const override { return 900; }
    void SceneLoaded(Scene& scene) override {
        if (!gInstalled) return;
        Engine* e = Engine::Get();
        if (!e) return;
        GameObject* go = e->CreateObjectIn(scene, "Autoplay Bot");
        go->AddComponent<AutoplayBot>();
    }
};
VORTELAK_SYSTEM(AutoplaySystem);

} // namespace

void AutoplayBot::Reflect(TypeBuilder<AutoplayBot>& t) {
    VORTELAK_FIELDS(t, reachRadius, cornerRadius, cornerClearance, maxTurnRate, walkCone, runCone,
                    runStopStamina, runStartStamina, stuckSeconds, maxStuckPerTarget, restSeconds,
                    minTargetDistance);
}

void AutoplayBot::Install() { gInstalled = true; }
void AutoplayBot::Uninstall() { gInstalled = false; }
bool AutoplayBot::installed() { return gInstalled; }

Vector3 AutoplayBot::PlayerPosition() const { return player_ ? player_->transform().position() : Vector3(0); }

void AutoplayBot::GoIdle(const std::string& why) {
    idle_ = true;
    ReleaseControls();
    Log::Info("autoplay: " + why + "; the bot idles.");
}

void AutoplayBot::Start() {
    // A stream of its own, seeded once from the game's, so the bot's choices repeat with --seed
    // without taking numbers from the game as it plays.
    rng_.seed(static_cast<uint32_t>(Random::Range(0, 0x7fffffff)));
    run_.stopBelow = runStopStamina;
    run_.startAbove = runStartStamina;
    stuck_.window = stuckSeconds;

    const std::string scene = ActiveSceneName();
    player_ = FindObjectOfType<PlayerScript>();
    if (!player_) return GoIdle("no player in scene \"" + scene + "\"");
    NavMeshSystem* nav = NavMeshSystem::Current();
    if (!nav || !nav->buildInfo().built)
        return GoIdle("scene \"" + scene + "\" has no navigation mesh (nothing static to walk on)");
    CollectSpots();
    if (spots_.empty()) return GoIdle("scene \"" + scene + "\" has no wander or notebook spots on the mesh");

    BotInputSource::Get().Attach();
    startTime_ = Time::time();
    lastPos_ = PlayerPosition();
    stuck_.Reset(lastPos_);
    int notebooks = 0;
    for (const Spot& s : spots_) notebooks += s.notebook ? 1 : 0;
    Log::Info("autoplay: playing \"" + scene + "\" from " + Where(lastPos_) + " with " +
              std::to_string(spots_.size() - static_cast<size_t>(notebooks)) + " wander spots and " +
              std::to_string(notebooks) + " notebook spots.");
}

void AutoplayBot::CollectSpots() {
    spots_.clear();
    int offMesh = 0;
    for (GameObject* go : AllObjects(false)) {
        const std::string& n = go->name;
        Spot s;
        if (n.rfind("Wander ", 0) == 0) {
            s.id = "wander_" + n.substr(7);
        } else if (n.rfind("Notebook Spot ", 0) == 0) {
            s.id = "notebook_" + n.substr(14);
            s.notebook = true;
        } else {
            continue;
        }
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(go->transform().position(), hit, 5.0f)) {
            ++offMesh;
            continue;
        }
        s.position = hit.position;
        spots_.push_back(std::move(s));
    }
    if (offMesh > 0)
        Log::Warning("autoplay: " + std::to_string(offMesh) +
                     " spots lie off the navigation mesh and are left out.");
}

bool AutoplayBot::PlanTo(const Vector3& from, const Vector3& to, bool lookAhead) {
    NavMeshHit start;
    if (!NavMesh::SamplePosition(from, start, 6.0f)) return false;
    std::vector<Vector3> corners;
    if (!NavMesh::CalculatePath(start.position, to, corners)) return false;
    if (lookAhead && SightBlocked(corners)) return false;
    return path_.Set(std::move(corners), cornerClearance);
}

bool AutoplayBot::SightBlocked(const std::vector<Vector3>& corners) const {
    // Doors open, characters move on: only other solid things close the way.
    auto passable = [](GameObject* go) {
        for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
            GameObject& g = t->gameObject();
            if (g.CompareTag(Tags::Door) || g.CompareTag(Tags::SwingingDoor) || g.CompareTag(Tags::Player) ||
                g.CompareTag(Tags::NoteBooks) || g.CompareTag(Tags::Item) || g.GetComponent<NavMeshAgent>())
                return true;
        }
        return false;
    };
    const float eye = player_ ? player_->transform().position().y : 4.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vector3 a(corners[i - 1].x, eye, corners[i - 1].z), b(corners[i].x, eye, corners[i].z);
        const float len = Distance(a, b);
        if (len < 0.01f) continue;
        RaycastHit hit;
        if (Physics::Raycast(a, (b - a) / len, hit, len, Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
            !passable(hit.gameObject()))
            return true;
    }
    return false;
}

bool AutoplayBot::PathHitsBlocked(const Vector3& from) const {
    const auto& c = path_.corners();
    for (const Blocked& b : blocked_) {
        Vector3 prev = from;
        for (size_t i = static_cast<size_t>(path_.index()); i < c.size(); ++i) {
            if (SegmentDistance(b.at, prev, c[i]) < kBlockedRadius) return true;
            prev = c[i];
        }
    }
    return false;
}

void AutoplayBot::SetTarget(const Spot& s, const Vector3& from) {
    target_ = s;
    hasTarget_ = true;
    targetSince_ = Time::time();
    stuckCount_ = 0;
    replanIn_ = kReplanEvery;
    rest_ = 0;
    // Generous: a walk at half the walking speed, plus time to turn.
    const float speed = player_ ? std::max(player_->walkSpeed, 1.0f) : 10.0f;
    targetTimeout_ = 10.0f + 2.0f * path_.RemainingLength(from) / speed;
    stuck_.Reset(from);
    noSpotLogged_ = false;
    Log::Info("autoplay: heading for " + target_.id + " at " + Where(target_.position) + ", " +
              Fixed(path_.RemainingLength(from)) + " units away.");
}

bool AutoplayBot::HeadFor(const std::string& id) {
    if (idle_ || stopped_ || !player_) return false;
    const Vector3 from = PlayerPosition();
    for (const Spot& s : spots_)
        if (s.id == id) {
            if (!PlanTo(from, s.position, true)) return false;
            SetTarget(s, from);
            return true;
        }
    return false;
}

bool AutoplayBot::ChooseTarget(const Vector3& from) {
    // Wander and notebook spots in turn; the other kind when none of this kind can be walked to.
    // Spots seen lately are left for later, unless nothing else is left.
    auto recent = [this](const std::string& id) {
        return std::find(recent_.begin(), recent_.end(), id) != recent_.end();
    };
    for (int pass = 0; pass < 4; ++pass) {
        const bool notebook = (pass % 2 == 0) ? wantNotebook_ : !wantNotebook_;
        const bool fresh = pass < 2;
        std::vector<const Spot*> pool;
        for (const Spot& s : spots_)
            if (s.notebook == notebook && !failed_.count(s.id) && s.id != lastReached_ &&
                (!fresh || !recent(s.id)) && BotMath::FlatDistance(s.position, from) >= minTargetDistance)
                pool.push_back(&s);
        std::shuffle(pool.begin(), pool.end(), rng_);
        // Of the first few that can be walked to, the nearest: a player explores what is close.
        const Spot* best = nullptr;
        float bestLength = 0;
        int found = 0;
        for (const Spot* s : pool) {
            if (!PlanTo(from, s->position, true) || PathHitsBlocked(from)) continue;
            const float length = path_.RemainingLength(from);
            if (!best || length < bestLength) best = s, bestLength = length;
            if (++found == kCandidates) break;
        }
        if (best && PlanTo(from, best->position, true)) {
            SetTarget(*best, from);
            wantNotebook_ = !notebook;
            return true;
        }
    }
    return false;
}

void AutoplayBot::ReleaseControls() {
    Input::SetVirtualAxis("Forward", 0);
    Input::SetVirtualAxis("Mouse X", 0);
    Input::SetVirtualButton("Run", false);
}

void AutoplayBot::GiveUp(const std::string& why) {
    Log::Info("autoplay: gave up on " + target_.id + " after " + Fixed(Time::time() - targetSince_) + " s (" +
              why + ").");
    failed_.insert(target_.id);
    ++givenUp_;
    hasTarget_ = false;
    path_.Clear();
    rest_ = 0.3f;
}

void AutoplayBot::OnStuck(const Vector3& pos) {
    ++stuckCount_;
    if (stuckCount_ > maxStuckPerTarget) {
        blocked_.push_back({pos + player_->transform().forward() * 2.0f, Time::time()});
        return GiveUp("stuck " + std::to_string(stuckCount_) + " times near " + Where(pos));
    }
    Log::Info("autoplay: no progress for " + Fixed(stuckSeconds) + " s near " + Where(pos) +
              " on the way to " + target_.id + "; backing off and planning again.");
    ++replans_;
    backOff_ = kBackOffSeconds;
    clickCooldown_ = 0; // a closed door in the way gets a click straight away
    if (!PlanTo(pos, target_.position)) GiveUp("no path from here");
}

void AutoplayBot::Update() {
    if (idle_ || stopped_) return;
    if (!player_) {
        stopped_ = true;
        ReleaseControls();
        Log::Info("autoplay: the player is gone; the bot stops.");
        LogSummary();
        return;
    }
    const float dt = Time::delta();
    if (Time::timeScale == 0 || dt <= 0) {
        ReleaseControls(); // paused: wait
        return;
    }
    if (player_->gameOver) {
        stopped_ = true;
        ReleaseControls();
        Log::Info("autoplay: caught after " + Fixed(Time::time() - startTime_) + " s; the bot stops.");
        LogSummary();
        return;
    }
    if (auto* gc = dynamic_cast<GameControllerScript*>(player_->gc.get()); gc && gc->isLearningActive()) {
        ReleaseControls(); // the bot does not answer questions
        return;
    }

    const Vector3 pos = PlayerPosition();
    walked_ += BotMath::FlatDistance(pos, lastPos_);
    lastPos_ = pos;
    if (clickCooldown_ > 0) clickCooldown_ -= dt;

    if (rest_ > 0) {
        rest_ -= dt;
        ReleaseControls();
        stuck_.Reset(pos);
        return;
    }
    if (!hasTarget_ && !ChooseTarget(pos)) {
        ReleaseControls();
        // Doors may open meanwhile: forget the given-up spots and old stuck places, then look again.
        if (!noSpotLogged_)
            Log::Info("autoplay: no spot can be walked to from " + Where(pos) + " (" +
                      std::to_string(failed_.size()) + " given up, " + std::to_string(blocked_.size()) +
                      " places stuck); looking again every " + Fixed(kRetryWait) + " s.");
        noSpotLogged_ = true;
        failed_.clear();
        const double now = Time::time();
        std::erase_if(blocked_, [now](const Blocked& b) { return now - b.since > kBlockedMemory; });
        rest_ = kRetryWait;
        return;
    }

    if (BotMath::FlatDistance(pos, target_.position) <= reachRadius) {
        Log::Info("autoplay: reached " + target_.id + " after " + Fixed(Time::time() - targetSince_) + " s");
        reached_.push_back(target_.id);
        lastReached_ = target_.id;
        recent_.push_back(target_.id);
        if (recent_.size() > kRecentSpots) recent_.erase(recent_.begin());
        hasTarget_ = false;
        path_.Clear();
        rest_ = restSeconds;
        ReleaseControls();
        return;
    }
    if (Time::time() - targetSince_ > targetTimeout_) {
        GiveUp("took longer than " + Fixed(targetTimeout_) + " s");
        ReleaseControls();
        return;
    }

    // Plan again now and then from where the body really is: it never follows the line exactly.
    replanIn_ -= dt;
    if (replanIn_ <= 0) {
        replanIn_ = kReplanEvery;
        if (!PlanTo(pos, target_.position)) {
            GiveUp("the path closed");
            ReleaseControls();
            return;
        }
    }

    Steer(pos, dt);
    TryClick(pos);
    if (stuck_.Update(pos, dt)) OnStuck(pos);
}

void AutoplayBot::Steer(const Vector3& pos, float dt) {
    path_.Advance(pos, cornerRadius);
    const Vector3 aim = path_.current();
    const Vector3 fwd = player_->transform().forward();
    const float err = BotMath::DeltaYaw(BotMath::YawOf(fwd), BotMath::YawOf(aim - pos));
    // Half the error per frame: the turn lands a frame later, whichever of camera and bot updates first.
    const float maxStep = maxTurnRate * dt;
    const float step = std::clamp(0.5f * err, -maxStep, maxStep);
    const float sens = player_->mouseSensitivity > 0 ? player_->mouseSensitivity : 2.0f;

    float forward = std::fabs(err) < walkCone ? 1.0f : 0.0f;
    float turn = step / sens;
    bool run = run_.Update(player_->stamina) && std::fabs(err) < runCone;
    if (backOff_ > 0) {
        backOff_ -= dt;
        forward = -1;
        turn = 0;
        run = false;
    }
    Input::SetVirtualAxis("Forward", forward);
    Input::SetVirtualAxis("Mouse X", turn);
    Input::SetVirtualButton("Run", run);
}

void AutoplayBot::TryClick(const Vector3& pos) {
    if (clickCooldown_ > 0) return;
    const Vector3 fwd = player_->transform().forward();
    const float heading = BotMath::YawOf(fwd);
    auto inFront = [&](GameObject* go, float reach) {
        const Vector3 p = go->transform().position();
        if (Distance(pos, p) > reach) return false;
        return std::fabs(BotMath::DeltaYaw(heading, BotMath::YawOf(p - pos))) < kClickCone;
    };
    for (const char* tag : {Tags::Notebook, Tags::NoteBooks, Tags::Door}) {
        const float reach = tag[0] == 'N' ? kNotebookClickReach : kDoorClickReach;
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
            if (!inFront(go, reach)) continue;
            BotInputSource::Get().Click(0);
            ++clicks_;
            clickCooldown_ = kClickEvery;
            return;
        }
    }
    clickCooldown_ = 0.2f; // looked: nothing in reach
}

void AutoplayBot::LogSummary() {
    if (summaryLogged_ || idle_) return;
    summaryLogged_ = true;
    std::string list;
    for (const auto& id : reached_) list += (list.empty() ? "" : ", ") + id;
    Log::Info("autoplay: summary: walked " + Fixed(walked_) + " units in " +
              Fixed(Time::time() - startTime_) + " s, reached " + std::to_string(reached_.size()) + " spots" +
              (list.empty() ? "" : " (" + list + ")") + ", gave up on " + std::to_string(givenUp_) +
              ", planned again " + std::to_string(replans_) + " times when stuck, clicked " +
              std::to_string(clicks_) + " times.");
}

void AutoplayBot::OnDisable() {
    if (!idle_) ReleaseControls();
}

void AutoplayBot::OnDestroy() {
    if (idle_) return;
    ReleaseControls();
    BotInputSource::Get().Detach();
    LogSummary();
}
