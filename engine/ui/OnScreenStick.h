#pragma once
// An on-screen stick: a finger pressed on it and dragged pushes two virtual axes of the input layer
// by how far it moved from the stick's centre, up to `movementRange`; letting go returns them to 0.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine {

class OnScreenStick : public Selectable {
public:
    /// Virtual axis pushed by sideways movement (right positive); empty for none.
    std::string horizontalAxis;
    /// Virtual axis pushed by vertical movement (up positive); empty for none.
    std::string verticalAxis;
    /// Canvas units from the centre that make a full push (1); at least 1.
    float movementRange = 50;
    /// Fraction of the range near the centre that reads 0 (0 to below 1).
    float deadZone = 0.1f;
    /// The knob drawn where the finger holds the stick (moves within the range); optional.
    Ref<RectTransform> knob;
    /// The new push (horizontal, vertical), each in [-1, 1], whenever it changes.
    Event<float, float> onValueChanged;

    OnScreenStick() { navigation = NavigationMode::None; }
    static void Reflect(TypeBuilder<OnScreenStick>& t);

    /// This frame's push, each component in [-1, 1] (length at most 1).
    Vector2 value() const { return value_; }
    /// True while a pointer holds the stick.
    bool held() const { return pointer_ != kNone; }
    /// The push for a pointer at `screen` pixels on a stick centred at `centre` with a full push at
    /// `rangePixels`; the dead zone reads 0 and the rest is rescaled.
    static Vector2 PushFor(Vector2 screen, Vector2 centre, float rangePixels, float deadZone);

    bool wantsDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnDisable() override;

private:
    static constexpr int kNone = -1000;
    void Follow(Vector2 screen);
    void SetValue(Vector2 v);

    int pointer_ = kNone;
    Vector2 value_{0, 0};
};

} // namespace engine
