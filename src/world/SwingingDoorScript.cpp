/*
 * Runs the door on two countdowns and the flags for open and locked. Trigger callbacks refill the
 * open countdown, LockDoor sets the lock countdown, and Update drains both and makes the changes
 * back to unlocked and closed. Until requirementMet is set, a lock that runs out does not free the
 * door.
 */
#include "src/world/SwingingDoorScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "src/characters/MorvoScript.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void SwingingDoorScript::Reflect(TypeBuilder<SwingingDoorScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, barrier, obstacle, inside, outside, closed, open, locked);
    VORTELAK_FIELDS(t, morvo, doorOpen, doorClose, bDoorOpen, bDoorLocked);
    VORTELAK_METHODS(t, LockDoor);
}

void SwingingDoorScript::Start() { myAudio = GetComponent<AudioSource>(); }

void SwingingDoorScript::Update() {
    // The second notebook frees the door at once, whatever lock the yellow lock left on it.
    if (!requirementMet && Notebooks() >= kRequiredNotebooks) {
        // Set once and not cleared here, so this branch cannot undo a later LockDoor; from then on
        // only the lock countdown ends a lock.
        requirementMet = true;
        UnlockDoor();
    }
    if (openTime > 0) openTime -= Time::delta();
    // The unlock waits for the Update after the one that uses up the time: 0.01 s left and a 0.02
    // s frame gives -0.01 now and UnlockDoor next frame.
    if (lockTime > 0)
        lockTime -= Time::delta();
    else if (bDoorLocked && requirementMet)
        UnlockDoor();
    // LockDoor leaves bDoorOpen as it is, so a door locked while open is closed here, with its
    // sound, only after the lock has ended.
    if (openTime <= 0 && bDoorOpen && !bDoorLocked) {
        bDoorOpen = false;
        SetFaces(closed);
        if (myAudio && doorClose) myAudio->PlayOneShot(doorClose, 1);
    }
}

void SwingingDoorScript::OnTriggerStay(Collider&) {
    if (bDoorLocked) return;
    bDoorOpen = true;
    SetFaces(open);
    // Refilled rather than added to, so the two seconds count from the last call, however long
    // something stood there.
    openTime = kOpenSeconds;
}

void SwingingDoorScript::OnTriggerEnter(Collider& other) {
    const bool isPlayer = other.gameObject().CompareTag(Tags::Player);
    if (bDoorLocked || (isPlayer && Notebooks() < kRequiredNotebooks)) return;
    if (myAudio && doorOpen) myAudio->PlayOneShot(doorOpen, 1);
    if (isPlayer && morvo && morvo->isActiveAndEnabled())
        morvo->Hear(transform().position(), kHearingPriority);
}

void SwingingDoorScript::LockDoor(float time) {
    if (barrier) barrier->SetEnabled(true);
    if (obstacle) obstacle->SetActive(true);
    bDoorLocked = true;
    // Replaces what was left instead of adding to it: a 15 s lock with 10 s remaining leaves 15 s.
    lockTime = time;
    SetFaces(locked);
}

void SwingingDoorScript::UnlockDoor() {
    if (barrier) barrier->SetEnabled(false);
    if (obstacle) obstacle->SetActive(false);
    bDoorLocked = false;
    // If something still stands in the door, the next OnTriggerStay puts the open faces back.
    SetFaces(closed);
}

void SwingingDoorScript::SetFaces(const std::shared_ptr<Material>& m) {
    if (!m) return; // the face keeps what it shows rather than go blank
    if (inside) inside->SetSharedMaterial(m);
    if (outside) outside->SetSharedMaterial(m);
}

int SwingingDoorScript::Notebooks() const { return gc ? gc->notebooks() : 0; }

VORTELAK_COMPONENT(SwingingDoorScript);
