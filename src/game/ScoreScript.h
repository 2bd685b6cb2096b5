#pragma once
// The "endless" mode's score label: shows the notebooks of the last endless run.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

class ScoreScript : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> scoreText;
    engine::Ref<engine::Text> text;

    static void Reflect(engine::TypeBuilder<ScoreScript>& t);
    void Start() override;
};
