// The bot's spots and its tour: the wander and notebook markers on the mesh, the order they are
// walked in, the spots passed on the way, and planning again when new ways open (the swinging
// doors unlock with the notebook count) or a spot put off is due another try. A round of the tour
// ends once every spot of it is reached or has no way to it; the next round starts over.
#include "src/bot/AutoplayBot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "src/bot/BotText.h"
#include "src/bot/BotTour.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/player/PlayerScript.h"

#include <algorithm>
#include <chrono>

using namespace engine;

namespace {

constexpr const char* kWanderPrefix = "Wander ";
constexpr const char* kNotebookPrefix = "Notebook Spot ";
constexpr float kSpotSnap = 5.0f;
constexpr float kStartSnap = 6.0f;
// Seconds between tries of the spots put off, and after the notebook count changes (the doors
// settle and the mesh is carved again first).
constexpr float kRetryWait = 10.0f;
constexpr float kAfterNotebook = 1.0f;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Length in units of the path from `from` to `to`; negative when there is none.
float PathLength(const Vector3& from, const Vector3& to) {
    std::vector<Vector3> corners;
    if (!NavMesh::CalculatePath(from, to, corners)) return -1;
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i) len += BotMath::FlatDistance(corners[i - 1], corners[i]);
    return len;
}

std::string List(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += (out.empty() ? "" : ", ") + id;
    return out;
}

} // namespace

void AutoplayBot::CollectSpots() {
    spots_.clear();
    markers_ = 0;
    int offMesh = 0;
    for (GameObject* go : AllObjects(false)) {
        const std::string& n = go->name;
        Spot s;
        if (StartsWith(n, kWanderPrefix)) {
            s.id = "wander_" + n.substr(std::char_traits<char>::length(kWanderPrefix));
        } else if (StartsWith(n, kNotebookPrefix)) {
            s.id = "notebook_" + n.substr(std::char_traits<char>::length(kNotebookPrefix));
            s.notebook = true;
        } else {
            continue;
        }
        ++markers_;
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(go->transform().position(), hit, kSpotSnap)) {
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

bool AutoplayBot::PlanTo(const Vector3& from, const Vector3& to) {
    NavMeshHit start;
    if (!NavMesh::SamplePosition(from, start, kStartSnap)) return false;
    std::vector<Vector3> corners;
    if (!NavMesh::CalculatePath(start.position, to, corners)) return false;
    return path_.Set(std::move(corners), cornerClearance);
}

void AutoplayBot::PlanTour(const Vector3& from, const char* why) {
    const auto began = std::chrono::steady_clock::now();
    NavMeshHit start;
    const Vector3 origin = NavMesh::SamplePosition(from, start, kStartSnap) ? start.position : from;
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i)
        if (!spots_[static_cast<size_t>(i)].doneRound) open.push_back(i);
    auto at = [&](int k) { return spots_[static_cast<size_t>(open[static_cast<size_t>(k)])].position; };
    const TourPlan plan = ::PlanTour(static_cast<int>(open.size()), [&](int a, int b) {
        return PathLength(a == kTourStart ? origin : at(a), at(b));
    });
    tour_.clear();
    skipped_.clear();
    for (int k : plan.order) tour_.push_back(open[static_cast<size_t>(k)]);
    for (int k : plan.unreachable) skipped_.push_back(open[static_cast<size_t>(k)]);
    putOff_ = skipped_;
    retryIn_ = kRetryWait;
    const std::vector<std::string> skipped = skippedIds();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    Log::Info(
        "autoplay: tour (" + std::string(why) + ") of " + std::to_string(tour_.size()) + " spots, " +
        BotText::Fixed(plan.length, 0) + " units, planned in " + BotText::Fixed(ms) + " ms" +
        (skipped.empty() ? "" : "; no way yet to " + std::to_string(skipped.size()) + ": " + List(skipped)) +
        ".");
}

void AutoplayBot::SetTarget(int spot, const Vector3& from) {
    target_ = spot;
    targetSince_ = Time::time();
    stuckCount_ = 0;
    replanIn_ = 1.0f;
    rest_ = 0;
    // Generous: a walk at half the walking speed, plus time to turn and open doors.
    const float speed = player_ ? std::max(player_->walkSpeed, 1.0f) : 10.0f;
    targetTimeout_ = 10.0f + 2.0f * path_.RemainingLength(from) / speed;
    stuck_.Reset(from);
}

bool AutoplayBot::HeadFor(const std::string& id) {
    if (idle_ || stopped_ || !player_) return false;
    const Vector3 from = PlayerPosition();
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i)
        if (spots_[static_cast<size_t>(i)].id == id) {
            if (!PlanTo(from, spots_[static_cast<size_t>(i)].position)) return false;
            SetTarget(i, from);
            fleeing_ = false;
            return true;
        }
    return false;
}

bool AutoplayBot::NextTarget(const Vector3& from) {
    while (!tour_.empty()) {
        const int s = tour_.front();
        if (PlanTo(from, spots_[static_cast<size_t>(s)].position)) {
            SetTarget(s, from);
            return true;
        }
        tour_.erase(tour_.begin());
        if (std::find(putOff_.begin(), putOff_.end(), s) == putOff_.end()) putOff_.push_back(s);
    }
    if (!putOff_.empty() && retryIn_ > 0) return false; // waits for a way to open
    if (!putOff_.empty()) {
        PlanTour(from, "retry");
        if (!tour_.empty()) return NextTarget(from);
        std::vector<std::string> ids;
        for (int s : putOff_) ids.push_back(spots_[static_cast<size_t>(s)].id);
        Log::Info("autoplay: round " + std::to_string(round_) + " ends with no way to " + List(ids) + ".");
    }
    // A new round over every spot: the school is walked again until the run ends.
    ++round_;
    for (Spot& s : spots_) s.doneRound = false;
    Log::Info("autoplay: round " + std::to_string(round_) + " begins at " + BotText::Fixed(Elapsed()) +
              " s.");
    PlanTour(from, "new round");
    if (tour_.empty()) {
        retryIn_ = kRetryWait;
        return false;
    }
    const int s = tour_.front();
    if (!PlanTo(from, spots_[static_cast<size_t>(s)].position)) return false;
    SetTarget(s, from);
    return true;
}

void AutoplayBot::MarkPassed(const Vector3& pos) {
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i) {
        const Spot& s = spots_[static_cast<size_t>(i)];
        if (!s.doneRound && BotMath::FlatDistance(pos, s.position) <= reachRadius) Arrive(i);
    }
}

void AutoplayBot::WatchForNewWays(const Vector3& pos, float dt) {
    const int notebooks = gc_ ? gc_->notebooks() : 0;
    if (notebooks != lastNotebooks_) {
        lastNotebooks_ = notebooks;
        if (!putOff_.empty()) retryIn_ = std::min(retryIn_, kAfterNotebook);
    }
    if (putOff_.empty() || fleeing_) return;
    retryIn_ -= dt;
    if (retryIn_ > 0) return;
    retryIn_ = kRetryWait;
    NavMeshHit start;
    if (!NavMesh::SamplePosition(pos, start, kStartSnap)) return;
    const bool opened = std::any_of(putOff_.begin(), putOff_.end(), [&](int s) {
        return PathLength(start.position, spots_[static_cast<size_t>(s)].position) >= 0;
    });
    if (!opened) return;
    target_ = -1;
    path_.Clear();
    PlanTour(pos, "new ways");
}

std::vector<std::string> AutoplayBot::tourIds() const {
    std::vector<std::string> ids;
    if (target_ >= 0 && std::find(tour_.begin(), tour_.end(), target_) == tour_.end())
        ids.push_back(spots_[static_cast<size_t>(target_)].id);
    for (int s : tour_) ids.push_back(spots_[static_cast<size_t>(s)].id);
    return ids;
}

std::vector<std::string> AutoplayBot::skippedIds() const {
    std::vector<std::string> ids;
    for (int s : skipped_) ids.push_back(spots_[static_cast<size_t>(s)].id);
    return ids;
}
