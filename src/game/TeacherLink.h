#pragma once
// The hunting teacher as the controller, the notebooks and the items see it; the teacher's own
// folder stands above this one. MorvoScript implements it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class TeacherLink : public engine::Behaviour {
public:
    /// The anger rule: anger grows by `value` (negative calms) with a floor of 0.5, and the wait
    /// between re-aims at the player follows from it.
    virtual void GetAngry(float value) = 0;
    /// A noise at `soundLocation` (world units) of `priority`; followed when it is at least as loud
    /// as the one followed now. Callers check that the teacher is active and enabled first.
    virtual void Hear(const engine::Vector3& soundLocation, float priority) = 0;
};
