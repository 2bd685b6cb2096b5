/*
 * Ties a behaviour to the running engine: routine calls are forwarded with this object as owner,
 * enabling queues Start, and destruction stops its routines and leaves the pass list. Without an
 * engine these steps are skipped.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

Behaviour::~Behaviour() {
    if (Engine* e = Engine::Get()) {
        e->routines().StopOwner(this);
        e->UnregisterBehaviour(this);
    }
}

void Behaviour::EngineEnable() {
    // Both flags are needed: re-enabling before Start has run must not queue twice, and afterwards
    // must not queue at all.
    if (!started_ && !queuedForStart_) {
        if (Engine* e = Engine::Get()) {
            queuedForStart_ = true;
            e->QueueStart(this);
        }
    }
    GuardedOnEnable();
}

void Behaviour::EngineDisable(bool objectDeactivated) {
    if (objectDeactivated) StopAllRoutines();
    GuardedOnDisable();
}

RoutineHandle Behaviour::StartRoutine(Routine r) {
    Engine* e = Engine::Get();
    if (!e) return {};
    return e->routines().Start(this, std::move(r));
}

void Behaviour::StopRoutine(RoutineHandle h) {
    if (Engine* e = Engine::Get()) e->routines().Stop(h);
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::Get()) e->routines().StopOwner(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle h) const {
    Engine* e = Engine::Get();
    return e && e->routines().IsRunning(h);
}

} // namespace engine
