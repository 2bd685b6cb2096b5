#include "src/endings/NearExitTriggerScript.h"

#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "src/common/Modes.h"
#include "src/common/PrefKeys.h"
#include "src/common/Tags.h"
#include "src/endings/EntranceScript.h"
#include "src/game/GameControllerScript.h"
#include "src/game/TeacherLink.h"
#include "src/player/PlayerScript.h"

using namespace engine;

namespace {
const Vector3 kGlitchScale{80, 5, 80};
}

void NearExitTriggerScript::Reflect(TypeBuilder<NearExitTriggerScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, gc, es);
}

void NearExitTriggerScript::Update() {
    if (gc && gc->exitsReached >= kGrowAfter && gc->style == Styles::Glitch)
        transform().SetLocalScale(kGlitchScale);
}

void NearExitTriggerScript::OnTriggerEnter(Collider& other) {
    if (Prefs::GetInt(PrefKeys::FreeRun, 0) != 0 || !gc || !es) return;
    // A counted trigger sees nobody, not even a second collider of the player entering in the same
    // step as the one that counted it.
    if (auto* box = GetComponent<BoxCollider>(); box && !box->enabled()) return;
    const int exits = static_cast<int>(gc->entrances.size());
    const bool isPlayer = other.gameObject().CompareTag(Tags::Player);
    if (gc->style != Styles::Glitch) {
        if (gc->exitsReached < exits - 1 && gc->finaleMode && isPlayer) {
            CountExit();
            es->Lower();
            TellTeacher();
        }
        // The teacher reaching an exit before the player has counted it ends the run.
        if (other.gameObject().name == ObjectNames::Morvo && !gc->debugMode && gc->player)
            gc->player->gameOver = true;
        return;
    }
    if (gc->exitsReached < exits && gc->finaleMode && isPlayer) {
        CountExit();
        // The exit that completes the count stays open.
        if (gc->exitsReached < exits) es->Lower();
        TellTeacher();
    }
}

void NearExitTriggerScript::CountExit() {
    // Each exit counts once: with its collider off the trigger sees nobody again.
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    gc->lastestExit = es->EntranceID;
    gc->ExitReached();
}

void NearExitTriggerScript::TellTeacher() {
    if (TeacherLink* t = gc->morvoScrpt.get(); t && t->isActiveAndEnabled())
        t->Hear(transform().position(), kHearingPriority);
}

VORTELAK_COMPONENT(NearExitTriggerScript);
