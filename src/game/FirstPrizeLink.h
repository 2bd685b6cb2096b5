#pragma once
// The hugging robot as the inventory's scissors see him; his own folder stands above this one.
// FirstPrizeScript implements it.
#include "engine/core/Behaviour.h"

class FirstPrizeLink : public engine::Behaviour {
public:
    /// He spins on the spot for 15 seconds of game time, driving nowhere.
    virtual void GoCrazy() = 0;
};
