#pragma once
// A hall swinging door as the inventory's yellow door lock sees it; the doors' own folder stands
// above this one. SwingingDoorScript implements it.
#include "engine/core/Behaviour.h"

class SwingingDoorLink : public engine::Behaviour {
public:
    /// Locks the door for `time` seconds of game time.
    virtual void LockDoor(float time) = 0;
};
