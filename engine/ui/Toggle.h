#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class ToggleGroup;

/// An on/off control; its `graphic` (a check mark) shows while on.
class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    static void Reflect(TypeBuilder<Toggle>& t);

    bool isOn() const { return isOn_; }
    /// Sets the state; onValueChanged fires when it changes.
    void SetIsOn(bool on);
    /// Sets the state without firing onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = true;
};

/// Keeps at most one of its toggles on.
class ToggleGroup : public Behaviour {
public:
    /// Lets the last toggle be turned off by clicking it.
    bool allowSwitchOff = false;

    static void Reflect(TypeBuilder<ToggleGroup>& t);

    /// True when any toggle of the group is on.
    bool AnyTogglesOn() const;
    /// Turns every toggle of the group off (onValueChanged fires for those that were on).
    void SetAllTogglesOff();
    /// Turns the other toggles off when `on` is switched on.
    void NotifyToggleOn(Toggle& on);
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

private:
    std::vector<Toggle*> toggles_;
};

} // namespace engine
