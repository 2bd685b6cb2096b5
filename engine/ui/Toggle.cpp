/*
 * Holds an on/off state, shows it by enabling a graphic, and lets a group keep at most one of its
 * toggles on. Clicks, submits and code all reach Toggle::Set, which asks the group before
 * switching off and tells it after switching on. The group then switches the others off through
 * their own SetIsOn, so control passes back into Set for each.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.inherit<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (group && isActiveAndEnabled()) group->Register(*this); // the group may have been set after enabling
    // Nothing changed, but a graphic assigned since is brought into line.
    if (isOn_ == on) {
        ShowGraphic();
        return;
    }
    // The last toggle on in a group stays on unless the group allows none.
    if (!on && group && !group->allowSwitchOff && group->isActiveAndEnabled() && isActiveAndEnabled()) {
        bool othersOn = false;
        for (Toggle* t : group->toggles())
            if (t != this && t->isOn_) othersOn = true;
        // Refused before anything changes, so no event is raised.
        if (!othersOn) return;
    }
    // Stored before the group is told. When B replaces A, A's event comes first and its handlers
    // already see B on. A's event is raised even if B was set without notify.
    isOn_ = on;
    ShowGraphic();
    if (on && group && isActiveAndEnabled()) group->NotifyToggleOn(*this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    if (e.button == 0) OnSubmit();
}

void Toggle::OnSubmit() {
    // Guards user input only; SetIsOn works on a non-interactable toggle.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group) group->Register(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    // Once out of the list, a disabled toggle no longer counts as on for the group, though it
    // keeps its state.
    if (group) group->Unregister(*this);
    Selectable::OnDisable();
}

void Toggle::Start() {
    // Settles groups that begin with several toggles on: the first to start switches off the
    // others registered by then.
    if (isOn_ && group && isActiveAndEnabled()) group->NotifyToggleOn(*this);
    ShowGraphic();
}

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff() {
    const bool old = allowSwitchOff;
    // Lifted for the loop, or the last toggle on would refuse to switch off.
    allowSwitchOff = true;
    const auto list = toggles_;
    for (Toggle* t : list) t->SetIsOn(false);
    allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // A copy, because handlers run by SetIsOn may enable or disable toggles and so change toggles_
    // during the loop.
    const auto list = toggles_;
    const bool old = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : list)
        if (t != &on && t->isOn()) t->SetIsOn(false);
    allowSwitchOff = old;
}

void ToggleGroup::Register(Toggle& t) {
    // Set and OnEnable may both register the same toggle, so duplicates are dropped.
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}
void ToggleGroup::Unregister(Toggle& t) { std::erase(toggles_, &t); }

VORTELAK_COMPONENT(Toggle);
VORTELAK_COMPONENT(ToggleGroup);

} // namespace engine
