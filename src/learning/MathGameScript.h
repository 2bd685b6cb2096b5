#pragma once
// The learning game a notebook opens: it carries the pickup's anger step for the teacher and closes
// itself through the controller in its first frame. No problem is posed and no answer is read.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

class GameControllerScript;
class TeacherLink;

class MathGameScript : public engine::Behaviour {
public:
    /// The scene's controller; set by the notebook right after creation.
    engine::Ref<GameControllerScript> gc;
    /// The hunting teacher; set by the notebook right after creation.
    engine::Ref<TeacherLink> morvoScript;

    /// Notebooks collected from which a finished learning game starts the hunt.
    static constexpr int kHuntFromNotebook = 3;

    static void Reflect(engine::TypeBuilder<MathGameScript>& t);

    /// From the third notebook on: the hunting phase is asked for, then the teacher angers by 1;
    /// then the game closes.
    void Start() override;

private:
    /// Calms the teacher by 1 in "endless" and hands this object back to the controller, which
    /// destroys it at the end of the frame.
    void ExitGame();
};
