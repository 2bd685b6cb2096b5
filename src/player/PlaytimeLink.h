#pragma once
// The jump-rope character as the player and the inventory see it; her own folder stands above
// both. PlaytimeScript implements it.
#include "engine/core/Behaviour.h"

class PlaytimeLink : public engine::Behaviour {
public:
    /// Seconds of game time before she may start a game again; a game starts only at 0 or less.
    virtual float PlayCool() const = 0;
    /// The rope was cut: her disappointed look and sad line, until her play cooldown runs out.
    virtual void Disappoint() = 0;
};
