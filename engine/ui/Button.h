#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A control that fires onClick when clicked with the primary button or submitted while selected.
class Button : public Selectable {
public:
    Event<> onClick;

    static void Reflect(TypeBuilder<Button>& t);
    /// Fires onClick when the button is active and interactable.
    void Press();
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override { Press(); }
};

} // namespace engine
