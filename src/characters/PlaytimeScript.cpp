/*
 * Moves a character who wanders, chases a player in sight and stands still during a jump rope
 * game. Update runs two timers down, while FixedUpdate picks one case per physics step: game
 * running, player in sight, sight lost, or standing idle. The game's start and end are read from
 * PlayerScript's `jumpRope` flag, which is not set here. `playCool` links the parts: a running
 * game keeps it full, and PlayerInSight refuses the player until it has run out.
 */
#include "src/characters/PlaytimeScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/CharacterSight.h"
#include "src/common/Tags.h"
#include "src/player/PlayerScript.h"

#include <cmath>

using namespace engine;

namespace {
// An agent moving this slowly (units per second) has arrived or is stuck.
constexpr float kStandingSpeed = 1.0f;
// Seconds between re-aims while she chases, and before the next wander decision.
constexpr float kChaseCoolDown = 0.2f;
constexpr float kWanderCoolDown = 1.0f;
} // namespace

PlaytimeScript::PlaytimeScript() = default;
PlaytimeScript::~PlaytimeScript() = default;

void PlaytimeScript::Reflect(TypeBuilder<PlaytimeScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player, ps, wanderer, wanderTarget);
    VORTELAK_FIELDS(t, playerSeen, playerSpotted, jumpRopeStarted, audVal, coolDown, playCool, animator,
                    agent, audioDevice, aud_Numbers, aud_Random, aud_LetsPlay, aud_ReadyGo, aud_Oops,
                    aud_Congrats, aud_Sad);
    VORTELAK_METHODS(t, Disappoint);
}

void PlaytimeScript::Start() {
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    if (auto* own = GetComponent<AudioSource>()) audioDevice = own;
    if (!player)
        if (GameObject* p = GameObject::FindWithTag(Tags::Player)) player = &p->transform();
    if (!ps && player) ps = player->gameObject().GetComponent<PlayerScript>();
    // Placed on the mesh before Wander sets the first destination.
    if (agent) agent->Warp(transform().position());
    Wander();
}

void PlaytimeScript::Update() {
    const float dt = Time::delta();
    if (coolDown > 0) coolDown -= dt;
    // Runs to just below zero, so the branch below comes a frame later: 0.01 left minus a 0.02 s
    // frame gives -0.01, and the next frame clears the look.
    if (playCool >= 0) {
        playCool -= dt;
    } else if (animator && animator->GetBool(kDisappointed)) {
        // The disappointed look lasts until the play cooldown has run out.
        playCool = 0;
        animator->SetBool(kDisappointed, false);
    }
}

void PlaytimeScript::FixedUpdate() {
    if (ps && ps->jumpRope) {
        if (!jumpRopeStarted) StepBack();
        jumpRopeStarted = true;
        // The speed stays 0 after the game until Wander sets it again. TargetPlayer cannot do so
        // first, because the full cooldown makes PlayerInSight fail.
        if (agent) agent->speed = 0;
        // Held while the game runs, so the 15 seconds count from its end.
        playCool = kPlayCooldown;
        return;
    }
    if (PlayerInSight()) {
        playerSeen = true;
        TargetPlayer();
    } else if (playerSeen && coolDown <= 0) {
        // Sight must stay lost until the 0.2 s set by the last TargetPlayer have passed, so a
        // brief blockage does not end the chase.
        playerSeen = false;
        Wander();
    } else if (agent && glm::length(agent->velocity()) <= kStandingSpeed && coolDown <= 0) {
        Wander();
    }
    // Reached only with the rope down, so the next game gets its own step back.
    jumpRopeStarted = false;
}

bool PlaytimeScript::PlayerInSight() const {
    if (!player) return false;
    const Vector3 at = transform().position();
    const Vector3 to = player->position() - at;
    return SightMeetsPlayer(at, to) && glm::length(to) <= kPlayDistance && playCool <= 0;
}

void PlaytimeScript::Wander() {
    if (wanderer) wanderer->GetNewTargetHallway();
    if (agent) {
        if (wanderTarget) agent->SetDestination(wanderTarget->position());
        agent->speed = kWanderSpeed;
    }
    playerSpotted = false;
    // The draw rounds to 0 or 1, and exactly 0.5 goes to 0. The size test below keeps a shorter
    // list from being read past its end.
    audVal = static_cast<int>(RoundHalfEven(Random::Range(0.0f, 1.0f)));
    if (audioDevice && !audioDevice->isPlaying() && audVal < static_cast<int>(aud_Random.size()))
        PlayOnce(aud_Random[static_cast<size_t>(audVal)]);
    coolDown = kWanderCoolDown;
}

// Runs at every physics step with the player in sight. PlayerInSight has already found `player`
// set, so it is used unchecked here. The destination is renewed each time, but `playerSpotted`
// limits the greeting to one until the next Wander.
void PlaytimeScript::TargetPlayer() {
    if (animator) animator->SetBool(kDisappointed, false);
    if (agent) {
        agent->SetDestination(player->position());
        agent->speed = kChaseSpeed;
    }
    coolDown = kChaseCoolDown;
    if (!playerSpotted) {
        playerSpotted = true;
        PlayOnce(aud_LetsPlay);
    }
}

// Tries 10 units, then 9, and so on down to 1, and warps to the first spot that passes. If none
// passes she stays where she is.
void PlaytimeScript::StepBack() {
    if (!agent) return;
    const Vector3 at = transform().position();
    const Vector3 back = -transform().forward();
    // Straight back unless a wall is there: a spot behind a wall is the next room's floor, so the
    // first spot whose walk is about as long as the step is taken.
    for (float d = kStepBack; d > 0.5f; d -= 1.0f) {
        NavMeshHit spot;
        if (!NavMesh::SamplePosition(at + back * d, spot, 1.0f)) continue;
        std::vector<Vector3> corners;
        if (!NavMesh::CalculatePath(at, spot.position, corners)) continue;
        float walk = 0;
        for (size_t i = 1; i < corners.size(); ++i) walk += Distance(corners[i - 1], corners[i]);
        // One unit of slack: for a 10 unit step a walk of 11 passes, while a 25 unit detour
        // through a door is refused and 9 units are tried next.
        if (walk <= d + 1.0f) {
            agent->Warp(spot.position);
            return;
        }
    }
}

// The source is stopped before the sad line, so the stop cuts what was playing and not the new
// clip. The look lasts until Update finds `playCool` below zero or TargetPlayer clears it.
void PlaytimeScript::Disappoint() {
    if (animator) animator->SetBool(kDisappointed, true);
    if (audioDevice) audioDevice->Stop();
    PlayOnce(aud_Sad);
}

void PlaytimeScript::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
    if (audioDevice && clip) audioDevice->PlayOneShot(clip);
}

VORTELAK_COMPONENT(PlaytimeScript);
