#pragma once
// A notebook as the controller sees it: a free run sets `noMath` on every one before the first
// frame. NotebookScript, in a folder above this one, is the notebook.
#include "engine/core/Behaviour.h"

class NotebookLink : public engine::Behaviour {
public:
    /// True selects the direct path (no learning game) at pickup.
    bool noMath = false;
};
