/*
 * Steers a navigation agent at the player through several triggers that all end in SetDestination,
 * so the latest call wins. Update re-aims on a timer and on every frame while summon is set,
 * FixedUpdate re-aims on sight, and Hear diverts the agent to a sound if its priority is high
 * enough. currentPriority is the state they share: TargetPlayer and Wander clear it, Hear raises
 * it. GetAngry changes only the timer's interval, not the agent's speed.
 */
#include "src/characters/MorvoScript.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/AILocationSelectorScript.h"
#include "src/characters/CharacterSight.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"
#include "src/game/WindowLink.h"

#include <algorithm>
#include <cmath>

using namespace engine;

MorvoScript::MorvoScript() = default;
MorvoScript::~MorvoScript() = default;

void MorvoScript::Reflect(TypeBuilder<MorvoScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc);
    VORTELAK_FIELDS(t, morvoloonSprite, Nsprite, baseTime, speed, timeToMove, morvoAnger, morvoWait,
                    morvoSpeedScale, currentPriority, antiHearing, antiHearingTime, summon, player,
                    wanderTarget, wanderer, morvoAudio, morvoRenderer, screamSound, morvoAnimator, agent,
                    morvoLight, pulseTimer);
    VORTELAK_METHODS(t, GetAngry, TargetPlayer, ActivateAntiHearing, ActivateNull);
}

// Without a game controller the style counts as not glitch.
bool MorvoScript::GlitchStyle() const { return gc && gc->style == Styles::Glitch; }

void MorvoScript::Start() {
    // The object's own parts; a reference the scene gave stays when the object has none.
    if (auto* own = GetComponent<AudioSource>()) morvoAudio = own;
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    if (auto* own = gameObject().GetComponentInChildren<SpriteRenderer>()) morvoRenderer = own;
    timeToMove = baseTime;

    if (agent) {
        agent->SetEnabled(true);
        agent->SetIsStopped(false);
        agent->Warp(transform().position());
        agent->speed = AgentSpeed();
    }
    if (!player)
        if (GameObject* p = GameObject::FindWithTag(Tags::Player)) player = &p->transform();

    // The scene's light comes first, then one on the object, then a new one, so the lines below
    // can use it unchecked.
    if (!morvoLight) morvoLight = GetComponent<Light>();
    if (!morvoLight) morvoLight = gameObject().AddComponent<Light>();
    morvoLight->type = LightType::Point;
    morvoLight->color = Color(1, 1, 1, 1);
    morvoLight->range = kLightRange;
    morvoLight->intensity = kLightIntensity;
    morvoLight->SetEnabled(true);

    if (!GlitchStyle() && screamSound && morvoAudio) {
        morvoAudio->clip = screamSound;
        morvoAudio->loop = true;
        morvoAudio->Play();
    }
    if (GlitchStyle()) {
        // A missing entry reads as 0, so the Null counts as undefeated until a value of 1 or more
        // is stored.
        if (Prefs::GetInt(PrefKeys::NullDefeated, 0) < 1) {
            if (Nsprite) Nsprite->SetActive(true);
            if (morvoRenderer) morvoRenderer->SetEnabled(false);
        } else {
            if (morvoAnimator) morvoAnimator->SetEnabled(false);
            if (morvoRenderer && morvoloonSprite) morvoRenderer->sprite = morvoloonSprite;
        }
    }
}

void MorvoScript::Update() {
    const float dt = Time::delta();
    pulseTimer += kPulseRate * dt;
    // The intensity swings between 2.8 and 4.2.
    if (morvoLight) morvoLight->intensity = kLightIntensity + kPulseAmplitude * std::sin(pulseTimer);

    if (timeToMove > 0)
        timeToMove -= dt;
    else
        Step();
    if (summon) TargetPlayer();
    if (antiHearingTime > 0)
        antiHearingTime -= dt;
    else
        antiHearing = false;
    if (GlitchStyle()) BreakNearWindows();
}

void MorvoScript::BreakNearWindows() {
    // Looked at every frame, so a window made or shown later is met all the same.
    const Vector3 at = transform().position();
    // The distance is measured in all three axes, so a difference in height counts too; a window
    // at exactly 5 units stays whole.
    for (WindowLink* w : WindowLink::Active())
        if (!w->Broken() && Distance(w->transform().position(), at) < kWindowBreakDistance) w->BreakWindow();
}

void MorvoScript::FixedUpdate() {
    if (!player) return;
    const Vector3 at = transform().position();
    // Only the origin is raised to eye height. The direction runs from position to position, so
    // the ray passes parallel to that line, 2 units above it.
    if (SightMeetsPlayer(at + Vector3(0, kEyeHeight, 0), player->position() - at)) TargetPlayer();
}

void MorvoScript::Step() {
    // Unlike TargetPlayer, this leaves currentPriority alone: after a sound of priority 7, one of
    // 5 is still ignored.
    if (agent && player) agent->SetDestination(player->position());
    // Also catches a wait that bad tuning made NaN.
    timeToMove = morvoWait > 0 ? morvoWait : kDefaultWait;
}

void MorvoScript::TargetPlayer() {
    if (!player) return;
    if (agent) agent->SetDestination(player->position());
    currentPriority = 0;
}

void MorvoScript::Hear(const Vector3& soundLocation, float priority) {
    // An equal priority passes, so of two sounds alike the later one is followed.
    if (antiHearing || priority < currentPriority) return;
    if (agent) agent->SetDestination(soundLocation);
    currentPriority = priority;
}

void MorvoScript::GetAngry(float value) {
    morvoAnger = std::max(morvoAnger + value, 0.5f);
    // With the scale at 0.9, 2 / 0.9 is 2.22: anger 0.5 gives a wait of about 2.45 s, anger 2
    // about 1.58 s and anger 10 about 0.55 s. For a positive scale the wait shrinks towards 0
    // without reaching it.
    morvoWait = 3.0f - 3.0f * morvoAnger / (morvoAnger + 2.0f / morvoSpeedScale);
}

// A second call replaces the time left instead of adding to it. Only Hear is blocked: the next
// step, or the sight of the player, still turns the agent from the wander target.
void MorvoScript::ActivateAntiHearing(float t) {
    Wander();
    antiHearing = true;
    antiHearingTime = t;
}

void MorvoScript::Wander() {
    if (wanderer && wanderTarget) {
        // The new target must be picked before the marker's position is read, or the agent would
        // head for the old one.
        wanderer->GetNewTarget();
        if (agent) agent->SetDestination(wanderTarget->position());
    }
    currentPriority = 0;
}

void MorvoScript::ActivateNull() {
    if (agent) {
        agent->SetIsStopped(false);
        // Within this class, speed reaches the agent only here and in Start, so a change made
        // between them waits for this call.
        agent->speed = AgentSpeed();
    }
    timeToMove = 0;
    TargetPlayer();
    Log::Info(">>> Null Aktifleşti! <<<");
}

VORTELAK_COMPONENT(MorvoScript);
