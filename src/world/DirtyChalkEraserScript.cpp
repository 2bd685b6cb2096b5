/*
 * Start finds the particles and launches CountDown, a routine that uses up the cloud's time frame
 * by frame and then destroys the object.
 */
#include "src/world/DirtyChalkEraserScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

void DirtyChalkEraserScript::Reflect(TypeBuilder<DirtyChalkEraserScript>& t) { VORTELAK_FIELDS(t, ps); }

void DirtyChalkEraserScript::Start() {
    if (!ps) ps = gameObject().GetComponentInChildren<ParticleSystem>();
    if (!ps)
        Log::Warning(
            "DirtyChalkEraserScript on \"" + gameObject().name +
            "\": no ParticleSystem, so the cloud shows nothing and lasts 1 s; add one to its template");
    StartRoutine(CountDown());
}

Routine DirtyChalkEraserScript::CountDown() {
    // Particles lasting 2 s give 2 + 1 = 3 s; without particles only kLinger remains.
    float t = (ps ? ps->duration : 0.0f) + kLinger;
    while (t > 0) {
        // Subtracted before the wait, so the routine's first frame already counts.
        t -= Time::delta();
        co_await NextFrame{};
    }
    Destroy(&gameObject());
}

VORTELAK_COMPONENT(DirtyChalkEraserScript);
