/*
 * Polls the input every frame and requests the main menu scene, doing nothing while there is no
 * engine instance.
 */
#include "src/menus/WarningScreenScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "src/common/SceneNames.h"

using namespace engine;

void WarningScreenScript::Update() {
    if (Input::anyKeyDown())
        if (Engine* e = Engine::Get()) e->LoadScene(SceneNames::MainMenu);
}

VORTELAK_COMPONENT(WarningScreenScript);
