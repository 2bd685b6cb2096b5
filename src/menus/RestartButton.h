#pragma once
// Starts the current scene over, with the time scale back to 1 (a restart from a paused game).
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class RestartButton : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<RestartButton>& t);

    /// Sets the time scale to 1 and loads the active scene again by its name.
    void RestartCurrentScene();
};
