/*
 * Reloads the active scene from a reflected method.
 */
#include "src/menus/RestartButton.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

using namespace engine;

void RestartButton::Reflect(TypeBuilder<RestartButton>& t) { VORTELAK_METHODS(t, RestartCurrentScene); }

void RestartButton::RestartCurrentScene() {
    // The time scale is a static, not part of the scene, so it is set here before the load.
    Time::timeScale = 1.0f;
    if (Engine* e = Engine::Get()) e->LoadScene(ActiveSceneName());
}

VORTELAK_COMPONENT(RestartButton);
