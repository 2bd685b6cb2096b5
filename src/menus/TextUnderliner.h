#pragma once
// Underlines a label while it is hovered: Underline() and Ununderline() are bound to pointer events.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Text;
}

class TextUnderliner : public engine::Behaviour {
public:
    /// The label; the Text on this object when unset.
    engine::Ref<engine::Text> text;

    static void Reflect(engine::TypeBuilder<TextUnderliner>& t);

    void Awake() override;
    /// Sets the label's font style to underlined.
    void Underline();
    /// Sets the label's font style back to normal.
    void Ununderline();
};
