#pragma once
// A tape player (or the pay phone) as the inventory sees it; the world folder stands above this
// one. TapePlayerScript implements it.
#include "engine/core/Behaviour.h"

class TapePlayerLink : public engine::Behaviour {
public:
    /// Starts the recording from its beginning and makes the teacher deaf for a while.
    virtual void Play() = 0;
};
