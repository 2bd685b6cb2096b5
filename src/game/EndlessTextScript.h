#pragma once
// Adds the "endless" mode's high score as a second line of a label.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Text;
} // namespace engine

class EndlessTextScript : public engine::Behaviour {
public:
    engine::Ref<engine::Text> text;

    static void Reflect(engine::TypeBuilder<EndlessTextScript>& t);
    void Start() override;
};
