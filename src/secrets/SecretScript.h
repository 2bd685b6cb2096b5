#pragma once
// Two scene hooks around the secret: open the scene "Secret", and bring the Null back by clearing
// "NullDefeated". Scene events call them; no game code does.
#include "engine/core/Behaviour.h"
#include "engine/core/ReflectFwd.h"

class SecretScript : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<SecretScript>& t);

    /// Loads "Secret".
    void LoadScene();
    /// Sets "NullDefeated" to 0; the store saves it at its next save.
    void unKillNull();
};
