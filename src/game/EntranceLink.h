#pragma once
// An exit's entrance as the controller sees it; the exits' own folder stands above this one.
// EntranceScript implements it.
#include "engine/core/Behaviour.h"

class EntranceLink : public engine::Behaviour {
public:
    /// Drops the entrance 10 units (shutting its doorway); in the finale it also repaints its wall.
    virtual void Lower() = 0;
    /// Lifts the entrance 10 units (opening its doorway).
    virtual void Raise() = 0;
};
