#pragma once
// A menu button's quit: closes the game.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class ExitButtonScript : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<ExitButtonScript>& t);

    /// Asks the application to close after this frame.
    void ExitGame();
};
