/*
 * Clicks and NPC contacts both lead to OpenDoor, which lifts the barriers, swaps the faces and
 * refills openTime; Update runs that timer down and reverses the change. The lock has its own
 * timer and is tested by ClickStep and OnTriggerStay before they call OpenDoor.
 */
#include "src/world/DoorScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/characters/MorvoScript.h"
#include "src/common/AimRay.h"
#include "src/common/Tags.h"

using namespace engine;

void DoorScript::Reflect(TypeBuilder<DoorScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player, barrier, invisibleBarrier, trigger, inside, outside, closed, open);
    VORTELAK_FIELDS(t, openingDistance, morvo, doorOpen, doorClose, silentOpens, lockTime);
    VORTELAK_METHODS(t, OpenDoor, LockDoor, UnlockDoor, SilenceDoor);
}

void DoorScript::Start() { myAudio = GetComponent<AudioSource>(); }

void DoorScript::Update() {
    // The frame that brings lockTime to 0 or below only subtracts; the unlock comes in the next
    // one.
    if (lockTime > 0)
        lockTime -= Time::delta();
    else if (bDoorLocked)
        UnlockDoor();

    if (openTime > 0) openTime -= Time::delta();

    if (bDoorOpen && openTime <= 0) {
        SetBarriers(true);
        bDoorOpen = false;
        SetFaces(closed);
        if (silentOpens <= 0 && myAudio && doorClose) myAudio->PlayOneShot(doorClose, 1);
    }

    // Runs after the closing step, so a click in the very frame the door shuts can open it again.
    ClickStep();
}

void DoorScript::ClickStep() {
    // A time scale of 0 means the game is paused, and clicks are then ignored.
    if (!Input::GetMouseButtonDown(0) || Time::timeScale == 0.0f) return;
    AimHit hit;
    if (!CastAimRay(hit) || !trigger || hit.collider != trigger.get()) return;
    // The limit itself is out of reach, so with the default openingDistance of 0 no click opens
    // the door.
    if (!player || Distance(player->position(), transform().position()) >= openingDistance) return;
    if (bDoorLocked) return;
    if (morvo && morvo->isActiveAndEnabled() && silentOpens <= 0)
        morvo->Hear(transform().position(), kHearingPriority);
    OpenDoor();
    // Lowered last, because the noise test and OpenDoor both read it: from 4, four clicks stay
    // silent and the fifth is heard. A click on a door that is already open uses one up too.
    if (silentOpens > 0) --silentOpens;
}

void DoorScript::OnTriggerStay(Collider& other) {
    // Repeats while the character stays, refilling openTime, so an unlocked door does not close on
    // it.
    if (other.gameObject().CompareTag(Tags::NPC) && !bDoorLocked) OpenDoor();
}

void DoorScript::OpenDoor() {
    // Must come before bDoorOpen is set, or the opening sound would never play.
    if (silentOpens <= 0 && !bDoorOpen && myAudio && doorOpen) myAudio->PlayOneShot(doorOpen, 1);
    SetBarriers(false);
    bDoorOpen = true;
    SetFaces(open);
    // Set anew and not added up: opening again with 1 s left gives 3 s, not 4.
    openTime = kOpenSeconds;
}

void DoorScript::LockDoor(float time) {
    bDoorLocked = true;
    lockTime = time;
}

// lockTime is left as it is; bDoorLocked alone decides whether the door can be opened.
void DoorScript::UnlockDoor() { bDoorLocked = false; }

void DoorScript::SilenceDoor() { silentOpens = kSilencedOpens; }

void DoorScript::SetBarriers(bool on) {
    if (barrier) barrier->SetEnabled(on);
    if (invisibleBarrier) invisibleBarrier->SetEnabled(on);
}

void DoorScript::SetFaces(const std::shared_ptr<Material>& m) {
    if (!m) return; // the face keeps what it shows rather than go blank
    if (inside) inside->SetSharedMaterial(m);
    if (outside) outside->SetSharedMaterial(m);
}

VORTELAK_COMPONENT(DoorScript);
