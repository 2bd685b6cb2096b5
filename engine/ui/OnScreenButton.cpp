/*
 * Turns pointer presses and scripted taps into virtual button state in the input layer. Whether it
 * is held follows from two things, the list of pressing pointer ids and the pending tap frame.
 * Code that changes either one reads held() first, makes the change, then calls Apply with the old
 * answer.
 */
#include "engine/ui/OnScreenButton.h"

#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void OnScreenButton::Reflect(TypeBuilder<OnScreenButton>& t) {
    t.inherit<Selectable>()
        .field("buttonName", &OnScreenButton::buttonName)
        .field("mouseButton", &OnScreenButton::mouseButton)
        .field("onHeldChanged", &OnScreenButton::onHeldChanged)
        .method("Tap", &OnScreenButton::Tap);
}

void OnScreenButton::Apply(bool wasHeld) {
    const bool now = held();
    // A second finger landing, or one of two lifting, leaves held() as it was, so nothing is sent
    // twice.
    if (now == wasHeld) return;
    if (!buttonName.empty()) Input::SetVirtualButton(buttonName, now);
    if (mouseButton >= 0) Input::SetVirtualMouseButton(mouseButton, now);
    onHeldChanged.Invoke(now);
}

void OnScreenButton::Tap() {
    const bool was = held();
    // The input layer reads the virtual state when the next frame begins; release after that one.
    tapUntilFrame_ = static_cast<long long>(Time::frameCount()) + 1;
    Apply(was);
}

void OnScreenButton::Update() {
    Selectable::Update();
    // A tap made in frame 10 stores 11 and ends in the first Update that sees frame 11 or later.
    if (tapUntilFrame_ >= 0 && static_cast<long long>(Time::frameCount()) >= tapUntilFrame_) {
        const bool was = held();
        tapUntilFrame_ = -1;
        Apply(was);
    }
}

void OnScreenButton::OnDisable() {
    const bool was = held();
    pointers_.clear();
    tapUntilFrame_ = -1;
    Apply(was); // a hidden control must not leave its button held
    Selectable::OnDisable();
}

void OnScreenButton::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    const bool was = held();
    pointers_.push_back(e.pointerId);
    Apply(was);
}

void OnScreenButton::OnPointerUp(const PointerEventData& e) {
    Selectable::OnPointerUp(e);
    // Interactability is not tested here, so a button disabled in mid-press still lets go.
    if (e.button != 0) return;
    const bool was = held();
    std::erase(pointers_, e.pointerId);
    Apply(was);
}

VORTELAK_COMPONENT(OnScreenButton);

} // namespace engine
