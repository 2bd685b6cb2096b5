#pragma once
// The trigger volume in front of an exit. In the finale the player touching it counts the exit with
// the controller (once: the trigger then switches its own collider off), drops the entrance again
// and tells the teacher where the player is. In every style but glitch the last exit is not counted
// here (the run ends in the exit trigger behind it), and the teacher walking into an uncounted
// trigger ends the run. In the glitch style every exit counts, and from the third on the triggers
// grow to cover the school.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class EntranceScript;
class GameControllerScript;

class NearExitTriggerScript : public engine::Behaviour {
public:
    /// Hearing priority of a counted exit.
    static constexpr float kHearingPriority = 8.0f;
    /// Counted exits after which the glitch style's triggers grow.
    static constexpr int kGrowAfter = 3;

    engine::Ref<GameControllerScript> gc;
    /// This exit's entrance.
    engine::Ref<EntranceScript> es;

    static void Reflect(engine::TypeBuilder<NearExitTriggerScript>& t);

    /// The glitch style's growth to (80, 5, 80) once three exits are counted.
    void Update() override;
    /// Counting the exit, and the teacher's catch at an uncounted exit.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void CountExit();
    void TellTeacher();
};
