/*
 * Ends the run when the player walks in with enough notebooks, storing the win before it picks the
 * scene to load. A free run returns at once, so it neither stores a win nor changes the scene.
 */
#include "src/endings/ExitTriggerScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider.h"
#include "src/common/PrefKeys.h"
#include "src/common/SceneNames.h"
#include "src/common/Tags.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

void ExitTriggerScript::Reflect(TypeBuilder<ExitTriggerScript>& t) { VORTELAK_REQUIRED_FIELDS(t, gc); }

void ExitTriggerScript::OnTriggerEnter(Collider& other) {
    if (Prefs::GetInt(PrefKeys::FreeRun, 0) != 0 || !gc) return;
    if (gc->notebooks() < kRequiredNotebooks || !other.gameObject().CompareTag(Tags::Player)) return;
    // Saved with the store at the scene change that follows.
    Prefs::SetInt(PrefKeys::ClassicWon, 1);
    // Six failed notebooks still lead to Results, seven to Secret.
    if (Engine* e = Engine::Get())
        e->LoadScene(gc->failedNotebooks >= kSecretFailed ? SceneNames::Secret : SceneNames::Results);
}

VORTELAK_COMPONENT(ExitTriggerScript);
