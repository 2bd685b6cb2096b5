#pragma once
// An on-screen stand-in for a mouse button or a named button of the input layer: held while a finger
// (or the mouse) presses it, so the game's own input queries see the press as from a device.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {

class OnScreenButton : public Selectable {
public:
    /// Named button held while pressed ("Run", "Pause"); empty for none.
    std::string buttonName;
    /// Mouse button 0..2 held while pressed; -1 for none.
    int mouseButton = -1;
    /// True when the press starts, false when it ends.
    Event<bool> onHeldChanged;

    OnScreenButton() { navigation = NavigationMode::None; }
    static void Reflect(TypeBuilder<OnScreenButton>& t);

    /// Holds the control for the next frame only, as one quick press (for events bound in scenes).
    void Tap();
    /// True while a pointer presses the button or a tap is pending.
    bool held() const { return !pointers_.empty() || tapUntilFrame_ >= 0; }

    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void Apply(bool wasHeld);

    std::vector<int> pointers_; // pointer ids pressing it
    long long tapUntilFrame_ = -1;
};

} // namespace engine
