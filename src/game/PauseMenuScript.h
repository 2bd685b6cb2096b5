#pragma once
// Keeps the cursor free while the pause menu is shown (player movement would lock it again).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class GameControllerScript;

class PauseMenuScript : public engine::Behaviour {
public:
    engine::Ref<GameControllerScript> gc;

    static void Reflect(engine::TypeBuilder<PauseMenuScript>& t);
    void Update() override;
};
