// The bot's hands: turning and walking along the planned corners, clicking what the reticle rests
// on (a closed classroom door, a notebook, a pickup) within reach, facing what it came for at the
// end of a way, and keeping clear of the teacher: once the hunt is on and the teacher stands on
// the way ahead, the bot turns to the nearest spot whose way keeps clear of it.
#include "src/bot/AutoplayBot.h"

#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "src/bot/BotInputSource.h"
#include "src/bot/BotText.h"
#include "src/common/AimRay.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/learning/MathGameScript.h"
#include "src/player/PlayerScript.h"
#include "src/world/DoorScript.h"
#include "src/world/PickupScript.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// Reaches of the clicks, kept a little short of the doors' and notebooks' own so a click lands.
constexpr float kDoorClickReach = 13.0f;
constexpr float kNotebookClickReach = 8.5f;
constexpr float kPickupClickReach = 9.0f;
// Seconds the bot spends turning to and clicking a notebook or pickup before it gives up on it.
constexpr float kFaceFor = 3.0f;
constexpr float kClickEvery = 0.6f;
constexpr float kLookEvery = 0.1f;
constexpr float kTeacherCheckEvery = 0.25f;
// After turning away, the bot keeps to its new way this long before it may turn again.
constexpr float kFleeHold = 1.5f;
// Units of way the bot wants to keep ahead of the teacher: to a hall spot, and into a room (which
// it has to leave again); and how much a spot it came for counts above a hall spot.
constexpr float kHallLead = 10.0f;
constexpr float kRoomLead = 15.0f;
// How much of the way to a spot in a room counts again for the way out.
constexpr float kRoundTrip = 1.5f;
constexpr float kWantedBonus = 25.0f;
// A spot to run to lies at least this far (units, flat): one at hand is no way out.
constexpr float kFleeAtLeast = 20.0f;
// The teacher nearer than this (units of path) has the bot weigh whether its way is still safe.
constexpr float kWatchPath = 140.0f;
// How far along its way (units) the bot checks that it stays ahead of the teacher, in steps of.
constexpr float kAheadFor = 80.0f;
constexpr float kAheadStep = 4.0f;

float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const glm::vec2 d = v - u;
    const float len2 = glm::dot(d, d);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(q - u, d) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (u + d * t));
}

} // namespace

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
    const bool rested = run_.Update(player_->stamina);
    // While the teacher hunts, a player keeps its breath for when the teacher comes.
    const bool keepBreath = !options.everySpot && Teacher();
    // Running in the principal's sight is a detention.
    bool run = ((rested && !keepBreath) || (chased_ && player_->stamina > 0)) && std::fabs(err) < runCone &&
               !PrincipalSees();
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
    clickCooldown_ = kLookEvery;
    AimHit hit;
    if (!CastAimRay(hit)) return;
    bool click = false;
    if (GameObject* door = hit.Tagged(Tags::Door)) {
        // An open door needs no click, and a click on it would only be a noise for the teacher.
        const DoorScript* d = door->GetComponent<DoorScript>();
        click = (!d || (!d->DoorOpen() && !d->DoorLocked())) &&
                Distance(pos, door->transform().position()) < kDoorClickReach;
    } else if (GameObject* book =
                   hit.Tagged(Tags::Notebook) ? hit.Tagged(Tags::Notebook) : hit.Tagged(Tags::NoteBooks)) {
        click = Distance(pos, book->transform().position()) < kNotebookClickReach && !FillsBreathFirst();
    } else if (hit.object && hit.object->GetComponent<PickupScript>() &&
               Items::ForPickup(hit.object->name) != Item::Nothing) {
        click = Distance(pos, hit.object->transform().position()) < kPickupClickReach;
    }
    if (!click) return;
    BotInputSource::Get().Click(0);
    ++clicks_;
    clickCooldown_ = kClickEvery;
}

bool AutoplayBot::TurnTowards(const Vector3& pos, const Vector3& point, float dt, float cone) {
    const Vector3 fwd = player_->transform().forward();
    const float err = BotMath::DeltaYaw(BotMath::YawOf(fwd), BotMath::YawOf(point - pos));
    const float maxStep = maxTurnRate * dt;
    const float step = std::clamp(0.5f * err, -maxStep, maxStep);
    const float sens = player_->mouseSensitivity > 0 ? player_->mouseSensitivity : 2.0f;
    Input::SetVirtualAxis("Mouse X", step / sens);
    Input::SetVirtualAxis("Forward", 0);
    Input::SetVirtualButton("Run", false);
    return std::fabs(err) < cone;
}

void AutoplayBot::FaceTarget(const Vector3& pos, float dt) {
    const Spot& s = spots_[static_cast<size_t>(target_)];
    GameObject* go = s.object.get();
    if (!go || Spent(s)) return Arrive(target_);
    // The notebook that starts the hunt: with the teacher not yet out, standing costs nothing, so
    // the bot fills its breath before it takes it.
    if (s.kind == SpotKind::Notebook && FillsBreathFirst()) {
        ReleaseControls();
        targetSince_ += dt; // the wait does not count against the spot
        return;
    }
    faceTime_ += dt;
    if (faceTime_ > kFaceFor) return GiveUp("could not click it");
    const Vector3 at = go->transform().position();
    const bool facing = TurnTowards(pos, at, dt, 10);
    const float reach = s.kind == SpotKind::Notebook ? kNotebookClickReach : kPickupClickReach;
    // Walking into the way out; stepping closer to something just out of reach.
    if (s.kind == SpotKind::ExitTrigger || (facing && Distance(pos, at) > reach - 1))
        Input::SetVirtualAxis("Forward", facing ? 1.0f : 0.0f);
    if (facing && s.kind != SpotKind::ExitTrigger) TryClick(pos);
}

bool AutoplayBot::FillsBreathFirst() const {
    return gc_ && player_ && !options.everySpot && !options.teacherOff && !Teacher() &&
           gc_->notebooks() + 1 >= MathGameScript::kHuntFromNotebook &&
           player_->stamina < player_->maxStamina;
}

GameObject* AutoplayBot::Teacher() const {
    GameObject* teacher = gc_ ? gc_->morvo.get() : nullptr;
    return teacher && teacher->activeInHierarchy() && gc_->spoopMode ? teacher : nullptr;
}

void AutoplayBot::KeepTeacherOut() {
    if (!options.teacherOff || !gc_ || !gc_->morvo || !gc_->morvo->activeSelf()) return;
    gc_->morvo->SetActive(false);
    if (!teacherHeldLogged_) Log::Info("autoplay: the teacher is kept out of the school for this run.");
    teacherHeldLogged_ = true;
}

bool AutoplayBot::PathNear(const Vector3& from, const Vector3& point, float radius) const {
    const auto& c = path_.corners();
    Vector3 prev = from;
    for (size_t i = static_cast<size_t>(path_.index()); i < c.size(); ++i) {
        if (SegmentDistance(point, prev, c[i]) < radius) return true;
        prev = c[i];
    }
    return false;
}

float AutoplayBot::WalkLength(const Vector3& from, const Vector3& to) const {
    NavMeshHit a;
    std::vector<Vector3> corners;
    if (!NavMesh::SamplePosition(from, a, 6) || !NavMesh::CalculatePath(a.position, to, corners))
        return BotMath::FlatDistance(from, to);
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i) len += BotMath::FlatDistance(corners[i - 1], corners[i]);
    return len;
}

bool AutoplayBot::PathAhead(const Vector3& from, const Vector3& teacher, float ratio) const {
    // Each point of the way, the teacher must be further from (as the crow flies, which it cannot
    // beat) than the time the bot needs to get there lets it come.
    const auto& c = path_.corners();
    Vector3 prev = from;
    float along = 0;
    for (size_t i = static_cast<size_t>(path_.index()); i < c.size() && along < kAheadFor; ++i) {
        const float leg = BotMath::FlatDistance(prev, c[i]);
        for (float d = 0; d < leg; d += kAheadStep) {
            const Vector3 p = prev + (c[i] - prev) * (d / leg);
            if (BotMath::FlatDistance(p, teacher) < ratio * (along + d) + teacherClearance) return false;
        }
        along += leg;
        prev = c[i];
    }
    return BotMath::FlatDistance(prev, teacher) >= ratio * along + teacherClearance;
}

float AutoplayBot::Lead(int spot, const Vector3& pos, const Vector3& teacher, float ratio) {
    const Spot& s = spots_[static_cast<size_t>(spot)];
    if (!PlanTo(pos, s.position) || !PathAhead(pos, teacher, ratio)) return -1e9f;
    // What the bot comes for it must also come back from, before the teacher stands in the way.
    const float there = path_.RemainingLength(pos);
    const float walk = s.kind == SpotKind::Wander ? there : kRoundTrip * there;
    return WalkLength(teacher, s.position) - ratio * walk;
}

void AutoplayBot::WatchTeacher(const Vector3& pos, float dt) {
    teacherCheckIn_ -= dt;
    if (teacherCheckIn_ > 0) return;
    teacherCheckIn_ = kTeacherCheckEvery;
    GameObject* teacher = Teacher();
    chased_ = false;
    teacherPath_ = 1e9f;
    if (!teacher) return;
    const Vector3 t = teacher->transform().position();
    const float near = BotMath::FlatDistance(pos, t);
    teacherPath_ = WalkLength(t, pos);
    chased_ = near <= fleeRadius || teacherPath_ <= dangerPath;
    if (!chased_ && teacherPath_ > kWatchPath) return;
    // How much faster the teacher is than the bot will be on the way.
    const NavMeshAgent* agent = teacher->GetComponent<NavMeshAgent>();
    const float mine = player_->stamina > 0 ? player_->runSpeed : player_->walkSpeed;
    const float ratio = agent && mine > 0 ? agent->speed / mine : 1.0f;
    // After a turn the bot keeps to its new way a moment, unless that way runs into the teacher.
    if (fleeCooldown_ > 0 && PathNear(pos, t, teacherClearance) == false) return;

    // A spot the bot goes into must leave time to come out again; a hall spot only to get there.
    auto margin = [&](const Spot& s) { return s.kind == SpotKind::Wander ? kHallLead : kRoomLead; };

    const int was = target_;
    const bool onWay = !PathAhead(pos, t, ratio);
    if (was >= 0 && !onWay && Lead(was, pos, t, ratio) > margin(spots_[static_cast<size_t>(was)])) {
        PlanTo(pos, spots_[static_cast<size_t>(was)].position);
        return; // the way keeps ahead of the teacher
    }
    // The spot that keeps the bot furthest ahead of the teacher, one it came for if it can be.
    int best = -1;
    float bestScore = 0;
    for (int i = 0; i < static_cast<int>(spots_.size()); ++i) {
        const Spot& s = spots_[static_cast<size_t>(i)];
        if (i == was || (s.kind == SpotKind::Wander ? s.deadEnd : !Wanted(s))) continue;
        if (BotMath::FlatDistance(s.position, pos) < kFleeAtLeast) continue; // no way out
        const float lead = Lead(i, pos, t, ratio);
        if (lead < -1e8f) continue;
        const float score = lead + (s.kind != SpotKind::Wander && lead > margin(s) ? kWantedBonus : 0.0f);
        if (best < 0 || score > bestScore) best = i, bestScore = score;
    }
    if (best < 0 || !PlanTo(pos, spots_[static_cast<size_t>(best)].position)) {
        if (was >= 0) PlanTo(pos, spots_[static_cast<size_t>(was)].position); // nowhere better: on
        return;
    }
    SetTarget(best, pos);
    fleeing_ = spots_[static_cast<size_t>(best)].kind == SpotKind::Wander;
    fleeCooldown_ = kFleeHold;
    ++flights_;
    Log::Info("autoplay: the teacher is " + std::string(onWay ? "on the way, " : "after the bot, ") +
              BotText::Fixed(near) + " units off at " + BotText::Where(t) + "; turning to " +
              spots_[static_cast<size_t>(best)].id + ".");
}
