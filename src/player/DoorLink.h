#pragma once
// A classroom door as the player and the inventory see it; the doors' own folder stands above
// both. DoorScript implements it, so a scene-data reference to a DoorScript fills a Ref<DoorLink>.
#include "engine/core/Behaviour.h"

class DoorLink : public engine::Behaviour {
public:
    /// Opens the door for 3 s of game time (the lock is not checked).
    virtual void OpenDoor() = 0;
    /// Locks for `time` seconds of game time; an open door stays open until its time runs out.
    virtual void LockDoor(float time) = 0;
    /// Clears the lock at once, whatever lock time is left.
    virtual void UnlockDoor() = 0;
    /// True while the door is locked.
    virtual bool DoorLocked() const = 0;
    /// The next four openings by the player stay silent.
    virtual void SilenceDoor() = 0;
    /// Seconds of lock left, game time; 0 or less once it ran out.
    virtual float LockTime() const = 0;
};
