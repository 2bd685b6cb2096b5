/*
 * Turns a primary-button click or a submit into Press, which fires onClick only while the button
 * is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/Reflection.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.inherit<Selectable>().field("onClick", &Button::onClick).method("Press", &Button::Press);
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0) Press();
}

VORTELAK_COMPONENT(Button);

} // namespace engine
