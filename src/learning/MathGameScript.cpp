/*
 * Runs the whole learning game within Start: the hunt and anger step first, then ExitGame, which
 * hands the object to the controller.
 */
#include "src/learning/MathGameScript.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "src/common/Modes.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h"

using namespace engine;

namespace {
constexpr float kAngerStep = 1.0f;
} // namespace

void MathGameScript::Reflect(TypeBuilder<MathGameScript>& t) { VORTELAK_REQUIRED_FIELDS(t, gc, morvoScript); }

void MathGameScript::Start() {
    if (!gc) {
        // Nothing can close the game without the controller; go away rather than stay open.
        Log::Error("MathGameScript (" + gameObject().name +
                   "): no game controller was handed over; the learning game closes without its anger step.");
        Destroy(&gameObject());
        // ExitGame uses gc without a check, so it must not be reached from here.
        return;
    }
    if (gc->notebooks() >= kHuntFromNotebook) {
        gc->ActivateSpoopMode();
        if (morvoScript) morvoScript->GetAngry(kAngerStep);
    }
    ExitGame();
}

void MathGameScript::ExitGame() {
    // In endless, from the third notebook on, this follows the +1 from Start; before the third it
    // is the only change.
    if (gc->mode == Modes::Endless && morvoScript) morvoScript->GetAngry(-kAngerStep);
    gc->DeactivateLearningGame(&gameObject());
}

VORTELAK_COMPONENT(MathGameScript);
