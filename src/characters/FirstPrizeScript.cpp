// Each frame: timers, the angle to the next path corner, then drive (facing it within 5 degrees),
// turn on the spot or spin; the motor's pitch; a hard stop near a window breaks it. Each physics
// step: the sight ray chooses between chasing the player and wandering the halls.
#include "src/characters/FirstPrizeScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/CharacterSight.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h"
#include "src/game/WindowLink.h"

#include <algorithm>
#include <cmath>

using namespace engine;

FirstPrizeScript::FirstPrizeScript() = default;
FirstPrizeScript::~FirstPrizeScript() = default;

void FirstPrizeScript::Reflect(TypeBuilder<FirstPrizeScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, wanderer, wanderTarget);
    VORTELAK_FIELDS(t, turnSpeed, normSpeed, runSpeed, currentSpeed, angleDiff, crazyTime, coolDown,
                    autoBrakeCool, playerSeen, hugAnnounced, player, aud_Found, aud_Lost, aud_Hug, aud_Random,
                    audioDevice, motorAudio, agent);
    VORTELAK_METHODS(t, GoCrazy);
}

void FirstPrizeScript::Start() {
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    // He turns himself; the agent only carries him forward.
    if (agent) agent->updateRotation = false;
    if (!player)
        if (GameObject* p = GameObject::FindWithTag(Tags::Player)) player = &p->transform();
    gc_ = Controller();
    // Set before Wander, which says its random line only at a cool-down of zero or below; a
    // positive value here keeps him quiet at the start.
    coolDown = kWanderCoolDown;
    Wander();
}

// Looks the controller up on first need and keeps it. While none is found, each call searches
// again, so callers must be ready for null.
GameControllerScript* FirstPrizeScript::Controller() {
    if (!gc_)
        if (GameObject* g = GameObject::FindWithTag(Tags::GameController))
            gc_ = g->GetComponent<GameControllerScript>();
    return gc_.get();
}

float FirstPrizeScript::AgentSpeed() const { return agent ? glm::length(agent->velocity()) : 0.0f; }

bool FirstPrizeScript::Talking() const { return audioDevice && audioDevice->isPlaying(); }

// Draws index 0 or 1, so clips beyond the second are not used. An index past the end of the list
// or an empty entry makes this call silent.
void FirstPrizeScript::Say(const std::vector<std::shared_ptr<AudioClip>>& clips) {
    const int k = Random::RoundedIndex(0, 1);
    if (!audioDevice || k >= static_cast<int>(clips.size()) || !clips[k]) return;
    audioDevice->PlayOneShot(clips[k]);
}

void FirstPrizeScript::Update() {
    const float dt = Time::delta();
    if (coolDown > 0) coolDown -= dt;
    if (autoBrakeCool > 0)
        autoBrakeCool -= dt;
    else if (agent)
        agent->autoBraking = true;

    // The order matters: Drive acts on this angle, the pitch and Crash read the speed after Drive,
    // and prevSpeed is stored last so that Crash still sees the previous frame's value.
    angleDiff = SteeringAngle();
    Drive(dt);
    // Standing gives a pitch of 1 and a speed of 20 gives 21 at normal time; a time scale of 0
    // brings it to 0.
    if (motorAudio) motorAudio->pitch = (AgentSpeed() + 1.0f) * Time::timeScale;

    const float speedNow = AgentSpeed();
    Crash(speedNow);
    prevSpeed = speedNow;
}

float FirstPrizeScript::SteeringAngle() const {
    if (!agent) return 0;
    const Vector3 at = transform().position();
    const Vector3 s = agent->steeringTarget();
    // The arguments are x then z, so the bearing is 0 along +z and 90 along +x, to match the yaw
    // it is compared with.
    const float bearing = std::atan2(s.x - at.x, s.z - at.z) * kRad2Deg;
    float v = bearing - transform().eulerAngles().y;
    // Wraps the difference into 0 to 360, then the return folds it to the shorter way round.
    // Bearing 10 at yaw 350 gives −340, then 20; bearing −10 at yaw 20 gives −30, then 330, then
    // −30 again. The clamp catches rounding at the ends.
    v = std::clamp(v - 360.0f * std::floor(v / 360.0f), 0.0f, 360.0f);
    return v > 180.0f ? v - 360.0f : v;
}

void FirstPrizeScript::Drive(float dt) {
    Transform& t = transform();
    // Spinning comes before any steering, so while crazyTime lasts he neither drives nor turns
    // towards his path.
    if (crazyTime > 0) {
        if (agent) agent->speed = 0;
        t.Rotate(vec3::up, kSpinRate * dt, Space::World);
        crazyTime -= dt;
        return;
    }
    if (std::fabs(angleDiff) < kDriveCone) {
        if (agent) {
            const Vector3 s = agent->steeringTarget();
            // Snaps away the last few degrees. The corner is taken at his own height so that he
            // does not tilt.
            t.LookAt(Vector3(s.x, t.position().y, s.z));
            agent->speed = currentSpeed;
        }
        return;
    }
    // The sign of angleDiff picks the shorter way: 20 turns by +turnSpeed, −30 by −turnSpeed. He
    // stands while turning, so he drives only along the way he faces.
    t.Rotate(vec3::up, (angleDiff >= 0 ? turnSpeed : -turnSpeed) * dt, Space::World);
    if (agent) agent->speed = 0;
}

void FirstPrizeScript::Crash(float speedNow) {
    // Compares the speeds of two successive frames, so slowing gradually by the same amount breaks
    // nothing.
    if (prevSpeed - speedNow <= kCrashSlowdown) return;
    const Vector3 at = transform().position();
    for (WindowLink* w : WindowLink::Active()) {
        // Broken windows are passed over, so they make no second noise. The loop goes on after a
        // hit, and one crash can break several windows in reach.
        if (w->Broken() || Distance(w->transform().position(), at) >= kCrashDistance) continue;
        GameControllerScript* gc = Controller();
        TeacherLink* teacher = gc ? gc->morvoScrpt.get() : nullptr;
        // Only the noise depends on the teacher; the window breaks without one.
        if (teacher && teacher->isActiveAndEnabled())
            teacher->Hear(w->transform().position(), kCrashPriority);
        w->BreakWindow();
    }
}

void FirstPrizeScript::FixedUpdate() {
    const Vector3 at = transform().position();
    // Without a player there is nobody to see, and he only wanders.
    const bool sees = player && SightMeetsPlayer(at, player->position() - at);
    if (sees) {
        // Said on a new sighting only. If he is already talking the line is dropped, not delayed,
        // because playerSeen is set either way.
        if (!playerSeen && !Talking()) Say(aud_Found);
        playerSeen = true;
        TargetPlayer();
        currentSpeed = runSpeed;
        return;
    }
    // Out of sight he slows at once but keeps heading for the place where he last saw the player,
    // until the cool-down from TargetPlayer has run out.
    currentSpeed = normSpeed;
    if (playerSeen && coolDown <= 0) {
        if (!Talking()) Say(aud_Lost);
        playerSeen = false;
        Wander();
    } else if (AgentSpeed() <= kStandingSpeed && coolDown <= 0 && agent &&
               Distance(at, agent->destination()) < kArrivedDistance) {
        // He has come to rest near his destination with the cool-down over, so he needs a new one.
        Wander();
    }
}

void FirstPrizeScript::Wander() {
    if (wanderer) wanderer->GetNewTargetHallway();
    if (agent && wanderTarget) agent->SetDestination(wanderTarget->position());
    // Allows the hug line again, which OnTriggerEnter otherwise says once.
    hugAnnounced = false;
    // Must run before coolDown is set again below, or a positive kWanderCoolDown would silence
    // this line for good.
    if (Random::RoundedIndex(0, kRandomLineDraw) == 0 && !Talking() && coolDown <= 0) Say(aud_Random);
    coolDown = kWanderCoolDown;
}

void FirstPrizeScript::TargetPlayer() {
    if (agent && player) agent->SetDestination(player->position());
    // Renewed in each step that sees the player, so it measures the time since the last sight.
    coolDown = kChaseCoolDown;
}

void FirstPrizeScript::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    // If he is talking at the touch, hugAnnounced stays clear and a later touch can still say the
    // line.
    if (!hugAnnounced && !Talking()) {
        Say(aud_Hug);
        hugAnnounced = true;
    }
    // Switches braking off in the step of the first touch, without waiting for a stay event.
    OnTriggerStay(other);
}

void FirstPrizeScript::OnTriggerStay(Collider& other) {
    if (!other.gameObject().CompareTag(Tags::Player)) return;
    // Braking stays off for the whole contact, not only its first step: the frame's own timer
    // switches it back on as soon as autoBrakeCool has run out.
    if (agent) agent->autoBraking = false;
    autoBrakeCool = kAutoBrakeHold;
}

void FirstPrizeScript::OnTriggerExit(Collider& other) {
    // Restarts the hold on leaving, so braking returns kAutoBrakeHold seconds after contact ends.
    if (other.gameObject().CompareTag(Tags::Player)) autoBrakeCool = kAutoBrakeHold;
}

// Sets the time and does not add to it: a call during a spin starts the full time again. Drive
// runs it down.
void FirstPrizeScript::GoCrazy() { crazyTime = kCrazySeconds; }

VORTELAK_COMPONENT(FirstPrizeScript);
