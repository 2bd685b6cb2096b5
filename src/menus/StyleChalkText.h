#pragma once
// The chalkboard label naming the stored style: "Classic Style", or for the glitch style "NULL"
// until the Null encounter is won and "Glitch Style" after; other styles leave it as it is.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Text;
}

class StyleChalkText : public engine::Behaviour {
public:
    engine::Ref<engine::Text> StyleText;

    static void Reflect(engine::TypeBuilder<StyleChalkText>& t);

    void Awake() override;
    void Update() override;

private:
    void Refresh();
};
