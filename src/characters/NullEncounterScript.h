#pragma once
// The Null's arrival in the glitch style. It sits on the Null figure, which the teacher shows when
// it is switched on while the Null is undefeated: the teacher halts where it stands and the Null's
// dialogue opens. The dialogue's end event restarts the pursuit (the teacher's ActivateNull) and
// closes the dialogue through EndEncounter.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class GameObject;
class NavMeshAgent;
} // namespace engine

class NullEncounterScript : public engine::Behaviour {
public:
    /// The teacher's agent, halted while the Null speaks.
    engine::Ref<engine::NavMeshAgent> agent;
    /// The dialogue's object (a `NullDialogue`), inactive until the Null appears.
    engine::Ref<engine::GameObject> dialogue;

    static void Reflect(engine::TypeBuilder<NullEncounterScript>& t);

    /// Halts the teacher and opens the dialogue.
    void Start() override;
    /// Closes the dialogue, so that later key presses no longer reach it.
    void EndEncounter();
};
