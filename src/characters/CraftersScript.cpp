/*
 * Builds up anger while the player looks at Crafters, then turns it into a chase. FixedUpdate
 * decides whether he is being looked at and leaves the answer in gettingAngry; Update adds up the
 * time, shows or hides the sprite while he is calm, and steers him at the player once angry. The
 * sprite's state feeds back, since FixedUpdate counts a look only while it is shown. GiveLocation
 * moves him only while calm, and ThrowPlayer ends the chase on contact.
 */
#include "src/characters/CraftersScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/CharacterSight.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"

#include <cmath>
#include <cstdio>

using namespace engine;

CraftersScript::CraftersScript() = default;
CraftersScript::~CraftersScript() = default;

void CraftersScript::Reflect(TypeBuilder<CraftersScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, sprite, craftersRenderer, player, gc);
    VORTELAK_FIELDS(t, angry, gettingAngry, anger, spriteImage, angrySprite, cc, morvo, morvoAgent, agent,
                    audioDevice, aud_Intro, aud_Loop, playerThrowSpot, morvoThrowSpot, playerThrowMarker,
                    morvoThrowMarker);
}

void CraftersScript::Start() {
    // The object's own parts; a reference the scene gave stays when the object has none.
    if (auto* own = GetComponent<NavMeshAgent>()) agent = own;
    if (auto* own = GetComponent<AudioSource>()) audioDevice = own;
    if (sprite) sprite->SetActive(false);
    // The markers are read once, so moving one later does not move the spot.
    if (playerThrowMarker) playerThrowSpot = playerThrowMarker->position();
    if (morvoThrowMarker) morvoThrowSpot = morvoThrowMarker->position();
    // Until a zone sends him somewhere his spot is where he stands.
    if (agent) agent->SetDestination(transform().position());
}

void CraftersScript::Update() {
    const float dt = Time::delta();
    if (forceShowTime_ > 0) forceShowTime_ -= dt;

    // Looking and looking away count at the same rate: 0.6 s of looking and then 0.3 s away leave
    // 0.3, so 0.7 s more are needed.
    if (gettingAngry) {
        anger += dt;
        if (!angry && anger >= kAngerToAttack) {
            angry = true;
            if (audioDevice && aud_Intro) audioDevice->PlayOneShot(aud_Intro);
            if (spriteImage && angrySprite) spriteImage->sprite = angrySprite;
        }
    } else if (anger > 0) {
        anger -= dt;
    }

    const Vector3 at = transform().position();
    if (!angry) {
        if (!sprite) return;
        // Without an agent he has no spot and shows only through forceShowTime_; without a player
        // the distance counts as far. Standing 10 units from his destination, he shows with the
        // player 70 away and hides with the player 50 away.
        const bool atSpot = agent && Distance(at, agent->destination()) <= kShowNearSpot;
        const bool farFromPlayer = !player || Distance(at, player->position()) >= kShowFarFromPlayer;
        sprite->SetActive((atSpot && farFromPlayer) || forceShowTime_ > 0);
        return;
    }
    if (agent) {
        // Added to the speed the agent already has: 2 s of chase make him 120 units/s faster.
        agent->speed += kRushAcceleration * dt;
        if (player) agent->SetDestination(player->position());
    }
    // One-shots back to back: the next loop starts once the intro or the last loop has ended.
    if (audioDevice && aud_Loop && !audioDevice->isPlaying()) audioDevice->PlayOneShot(aud_Loop);
}

void CraftersScript::FixedUpdate() {
    if (!gc || gc->notebooks() < kWakingNotebooks || !player) return;
    const Vector3 at = transform().position();
    // The ray runs parallel to the line between the two positions and so passes 2 units over the
    // player's centre, still within a 6-unit capsule that reaches 3 above it. An eye height over 3
    // would need aiming from the eye, as BullyScript does.
    const bool seesPlayer = SightMeetsPlayer(at + Vector3(0, kEyeHeight, 0), player->position() - at);
    gettingAngry =
        seesPlayer && craftersRenderer && craftersRenderer->isVisible() && sprite && sprite->activeSelf();
}

void CraftersScript::GiveLocation(const Vector3& location, bool flee) {
    if (angry || !agent || !agent->isActiveAndEnabled()) return;
    agent->SetDestination(location);
    // A call without flee leaves a running show time alone: sent elsewhere 1 s after fleeing, he
    // still shows for the other 2 s.
    if (flee) forceShowTime_ = kFleeShowSeconds;
}

void CraftersScript::OnTriggerEnter(Collider& other) {
    if (angry && other.gameObject().CompareTag(Tags::Player)) ThrowPlayer();
}

void CraftersScript::ThrowPlayer() {
    // The controller stays off until the player has been both moved and turned.
    if (cc) cc->SetEnabled(false);
    if (player) {
        const Vector3 p = player->position();
        player->SetPosition(Vector3(playerThrowSpot.x, p.y, playerThrowSpot.z));
    }
    if (morvoAgent) {
        const Vector3 m = morvo ? morvo->position() : morvoAgent->transform().position();
        morvoAgent->Warp(Vector3(morvoThrowSpot.x, m.y, morvoThrowSpot.z));
    }
    // Turned only after the warp, so that the player faces the teacher's new place and not the old
    // one. The target is put at the player's own height, which keeps the view level.
    if (player && morvo) {
        const Vector3 m = morvo->position();
        player->LookAt(Vector3(m.x, player->position().y, m.z));
    }
    if (cc) cc->SetEnabled(true);
    char line[96];
    std::snprintf(line, sizeof line, "Crafters threw the player to (%.0f, %.0f) before the teacher and left.",
                  playerThrowSpot.x, playerThrowSpot.z);
    Log::Info(line);
    if (gc) gc->DespawnCrafters();
    // Gone for the scene even when the controller does not know him as its Crafters.
    if (gameObject().activeSelf()) {
        Log::Warning("CraftersScript on \"" + gameObject().name +
                     "\": the controller's crafters field does not point at him; he removed himself");
        gameObject().SetActive(false);
    }
}

VORTELAK_COMPONENT(CraftersScript);
