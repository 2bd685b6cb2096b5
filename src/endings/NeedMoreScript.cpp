#include "src/endings/NeedMoreScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void NeedMoreScript::Reflect(TypeBuilder<NeedMoreScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, audioDevice, morvoDoor);
}

void NeedMoreScript::OnTriggerEnter(Collider& other) {
    if (!gc || gc->notebooks() > kMostNotebooks || !other.gameObject().CompareTag(Tags::Player)) return;
    // The player's body has more than one collider: their entries in one frame are one arrival,
    // heard once rather than as the line over itself.
    if (&other.gameObject() == lastArrival && Time::frameCount() == lastArrivalFrame) return;
    lastArrival = &other.gameObject();
    lastArrivalFrame = Time::frameCount();
    if (audioDevice && morvoDoor) audioDevice->PlayOneShot(morvoDoor, 1.0f);
}

VORTELAK_COMPONENT(NeedMoreScript);
