// The bot's spots and its tour: the wander and notebook markers on the mesh, the pickups worth
// taking and the exits' triggers, which of them a tour takes in now (the notebooks still standing
// before the finale, the exits in it), the order they are walked in, the spots passed on the way,
// and planning again when new ways open (the swinging doors unlock with the notebook count), the
// run's phase changes, or a spot put off is due another try. A round of the tour ends once every
// spot of it is reached or has no way to it; the next round starts over.
#include "src/bot/AutoplayBot.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "src/bot/BotText.h"
#include "src/bot/BotTour.h"
#include "src/common/Tags.h"
#include "src/endings/ExitTriggerScript.h"
#include "src/endings/NearExitTriggerScript.h"
#include "src/game/GameControllerScript.h"
#include "src/learning/MathGameScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/PickupScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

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
// How much the seed may stretch or shorten a leg of the tour when ordering it.
constexpr float kTourJitter = 0.2f;
// Below this height a notebook has been taken (it waits under the floor).
constexpr float kTakenBelow = -10.0f;

// Items the bot has a use for: breath, and ways to get the teacher and the robot off its back.
bool Useful(Item item) {
    return item == Item::Chocolate || item == Item::Soda || item == Item::AlarmClock || item == Item::Boots ||
           item == Item::Scissors;
}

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
            s.kind = SpotKind::Notebook;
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
        if (s.kind == SpotKind::Notebook) s.object = go;
        spots_.push_back(std::move(s));
    }
    // What a player goes for besides notebooks: pickups, and in the finale the exits.
    auto add = [&](GameObject& go, SpotKind kind) {
        NavMeshHit hit;
        if (!NavMesh::SamplePosition(go.transform().position(), hit, kSpotSnap)) {
            ++offMesh;
            return;
        }
        Spot s;
        s.id = go.name;
        s.kind = kind;
        s.position = hit.position;
        s.object = &go;
        spots_.push_back(std::move(s));
    };
    for (PickupScript* p : FindObjectsOfType<PickupScript>())
        if (Useful(Items::ForPickup(p->gameObject().name))) add(p->gameObject(), SpotKind::Pickup);
    const size_t firstNear = spots_.size();
    for (NearExitTriggerScript* n : FindObjectsOfType<NearExitTriggerScript>())
        add(n->gameObject(), SpotKind::NearExit);
    const size_t firstOut = spots_.size();
    for (ExitTriggerScript* x : FindObjectsOfType<ExitTriggerScript>())
        add(x->gameObject(), SpotKind::ExitTrigger);
    // Each way out belongs to the near-exit trigger in front of it.
    for (size_t i = firstOut; i < spots_.size(); ++i) {
        float best = 0;
        for (size_t k = firstNear; k < firstOut; ++k) {
            const float d = BotMath::FlatDistance(spots_[i].position, spots_[k].position);
            if (spots_[i].pair < 0 || d < best) spots_[i].pair = static_cast<int>(k), best = d;
        }
    }
    if (offMesh > 0)
        Log::Warning("autoplay: " + std::to_string(offMesh) +
                     " spots lie off the navigation mesh and are left out.");
}

void AutoplayBot::FindDeadEnds() {
    // The way out of a spot towards a spot far off, seen from the spot: the point this far along it.
    constexpr float kLookOut = 15.0f;
    constexpr int kProbes = 8;
    std::vector<int> wander;
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i)
        if (spots_[static_cast<size_t>(i)].kind == SpotKind::Wander) wander.push_back(i);
    int deadEnds = 0;
    for (int i : wander) {
        Spot& s = spots_[static_cast<size_t>(i)];
        std::vector<int> far = wander;
        std::sort(far.begin(), far.end(), [&](int a, int b) {
            return BotMath::FlatDistance(s.position, spots_[static_cast<size_t>(a)].position) >
                   BotMath::FlatDistance(s.position, spots_[static_cast<size_t>(b)].position);
        });
        std::vector<float> headings;
        for (int k = 0; k < static_cast<int>(far.size()) && static_cast<int>(headings.size()) < kProbes;
             ++k) {
            std::vector<Vector3> corners;
            if (!NavMesh::CalculatePath(
                    s.position, spots_[static_cast<size_t>(far[static_cast<size_t>(k)])].position, corners))
                continue;
            float walked = 0, total = 0;
            for (size_t c = 1; c < corners.size(); ++c)
                total += BotMath::FlatDistance(corners[c - 1], corners[c]);
            if (total < 2 * kLookOut) continue; // too near to say which way it leaves
            Vector3 out = corners.back();
            for (size_t c = 1; c < corners.size(); ++c) {
                const float leg = BotMath::FlatDistance(corners[c - 1], corners[c]);
                if (walked + leg >= kLookOut) {
                    out = corners[c - 1] + (corners[c] - corners[c - 1]) * ((kLookOut - walked) / leg);
                    break;
                }
                walked += leg;
            }
            headings.push_back(BotMath::YawOf(out - s.position));
        }
        bool oneSide = !headings.empty();
        for (float h : headings)
            if (std::fabs(BotMath::DeltaYaw(headings.front(), h)) > 60) oneSide = false;
        s.deadEnd = oneSide;
        deadEnds += oneSide ? 1 : 0;
    }
    if (deadEnds != deadEnds_)
        Log::Info("autoplay: " + std::to_string(deadEnds) + " of " + std::to_string(wander.size()) +
                  " wander spots lie in rooms or hall ends.");
    deadEnds_ = deadEnds;
}

bool AutoplayBot::Spent(const Spot& s) const {
    GameObject* go = s.object.get();
    switch (s.kind) {
    case SpotKind::Wander:
        return false;
    case SpotKind::Notebook:
        return !go || go->transform().position().y < kTakenBelow;
    case SpotKind::Pickup:
        return !go || !go->activeInHierarchy();
    case SpotKind::NearExit:
    case SpotKind::ExitTrigger: {
        // A counted exit switches its trigger off; its way out is shut behind the entrance.
        const GameObject* near = s.kind == SpotKind::NearExit ? go
                                 : s.pair >= 0 ? spots_[static_cast<size_t>(s.pair)].object.get()
                                               : nullptr;
        const Collider* c = near ? near->GetComponent<Collider>() : nullptr;
        return !c || !c->enabled();
    }
    }
    return true;
}

bool AutoplayBot::Wanted(const Spot& s) const {
    if (options.everySpot) return s.kind == SpotKind::Wander || s.kind == SpotKind::Notebook;
    if (Spent(s)) return false;
    const bool finale = gc_ && gc_->finaleMode;
    const int exits = gc_ ? static_cast<int>(gc_->entrances.size()) : 0;
    const int counted = gc_ ? gc_->exitsReached : 0;
    switch (s.kind) {
    case SpotKind::Wander:
        return false;
    case SpotKind::Notebook:
        return !finale && !pickupsFirst_ && (huntBook_ < 0 || &s == &spots_[static_cast<size_t>(huntBook_)]);
    case SpotKind::Pickup: {
        if (finale || !gc_) return false;
        for (Item i : gc_->item)
            if (i == Item::Nothing) return true;
        return false;
    }
    case SpotKind::NearExit:
        return finale && counted < exits - 1;
    case SpotKind::ExitTrigger:
        return finale && counted >= exits - 1;
    }
    return false;
}

void AutoplayBot::WatchPhase(const Vector3& pos) {
    if (options.everySpot || !gc_) return;
    const int notebooks = gc_->notebooks();
    const bool finale = gc_->finaleMode;
    const int exits = gc_->exitsReached;
    if (notebooks == phaseNotebooks_ && finale == phaseFinale_ && exits == phaseExits_) return;
    // The notebook before the one that starts the hunt: the pickups first, while the school is safe.
    const bool huntNext =
        notebooks != phaseNotebooks_ && notebooks == MathGameScript::kHuntFromNotebook - 1 && !Teacher();
    const bool newPlan = finale != phaseFinale_ || exits != phaseExits_ || huntNext;
    phaseNotebooks_ = notebooks;
    phaseFinale_ = finale;
    phaseExits_ = exits;
    if (finale && exits == 0 && newPlan)
        Log::Info("autoplay: all " + std::to_string(notebooks) + " notebooks at " +
                  BotText::Fixed(Elapsed()) + " s; off to the exits.");
    if (exits > 0 && newPlan)
        Log::Info("autoplay: exit " + std::to_string(exits) + " of " + std::to_string(gc_->entrances.size()) +
                  " touched at " + BotText::Fixed(Elapsed()) + " s.");
    if (target_ >= 0 && Wanted(spots_[static_cast<size_t>(target_)]) && !newPlan) return;
    if (fleeing_ && !newPlan) return;
    target_ = -1;
    facing_ = false;
    fleeing_ = false;
    path_.Clear();
    if (newPlan) PlanTour(pos, huntNext ? "before the hunt" : finale && exits == 0 ? "finale" : "exits");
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
    FindDeadEnds(); // the ways out of a spot change as doors unlock
    NavMeshHit start;
    const Vector3 origin = NavMesh::SamplePosition(from, start, kStartSnap) ? start.position : from;
    pickupsFirst_ = PickupsFirst(origin);
    huntBook_ = pickupsFirst_ ? -1 : HuntNotebook(origin);
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i)
        if (!spots_[static_cast<size_t>(i)].doneRound && Wanted(spots_[static_cast<size_t>(i)]))
            open.push_back(i);
    auto at = [&](int k) { return spots_[static_cast<size_t>(open[static_cast<size_t>(k)])].position; };
    // Each leg's length is taken a little longer or shorter by the seed, so seeds walk the
    // school in different orders while one seed always walks it the same way.
    std::uniform_real_distribution<float> jitter(1.0f - kTourJitter, 1.0f + kTourJitter);
    const TourPlan plan = ::PlanTour(static_cast<int>(open.size()), [&](int a, int b) {
        const float len = PathLength(a == kTourStart ? origin : at(a), at(b));
        return len < 0 ? len : len * jitter(rng_);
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
        "autoplay: tour (" + std::string(why) + ") of " + std::to_string(tour_.size()) +
        (pickupsFirst_ ? " pickups before the notebook that starts the hunt, " : " spots, ") +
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

bool AutoplayBot::HuntIsNext() const {
    return gc_ && !options.everySpot && !options.teacherOff && !Teacher() &&
           gc_->notebooks() == MathGameScript::kHuntFromNotebook - 1;
}

bool AutoplayBot::PickupsFirst(const Vector3& from) const {
    if (!HuntIsNext()) return false;
    return std::any_of(spots_.begin(), spots_.end(), [&](const Spot& s) {
        return s.kind == SpotKind::Pickup && !s.doneRound && Wanted(s) && PathLength(from, s.position) >= 0;
    });
}

int AutoplayBot::HuntNotebook(const Vector3& from) const {
    if (!HuntIsNext() || !gc_->morvo) return -1;
    NavMeshHit out;
    if (!NavMesh::SamplePosition(gc_->morvo->transform().position(), out, kStartSnap)) return -1;
    int best = -1;
    float bestLen = 0;
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i) {
        const Spot& s = spots_[static_cast<size_t>(i)];
        if (s.kind != SpotKind::Notebook || Spent(s) || PathLength(from, s.position) < 0) continue;
        const float len = PathLength(out.position, s.position);
        if (len > bestLen) best = i, bestLen = len;
    }
    return best;
}

bool AutoplayBot::NextTarget(const Vector3& from) {
    while (!tour_.empty()) {
        const int s = tour_.front();
        // The phase may have changed since the plan (a notebook taken): a spot no longer wanted goes.
        if (!Wanted(spots_[static_cast<size_t>(s)])) {
            tour_.erase(tour_.begin());
            continue;
        }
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
        if (s.doneRound) continue;
        // A way out is spent together with its exit's near trigger: nothing to count there.
        if (options.everySpot ? BotMath::FlatDistance(pos, s.position) <= reachRadius
                              : s.kind != SpotKind::Wander && s.kind != SpotKind::ExitTrigger && Spent(s))
            Arrive(i);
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
