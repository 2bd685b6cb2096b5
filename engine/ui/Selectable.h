#pragma once
// Controls that take the pointer and the keyboard selection: tints, interactable state and
// navigation between neighbours. Button, Toggle, Slider and InputField build on it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/ui/Graphic.h"

#include <vector>

namespace engine {

enum class NavigationMode { None, Automatic, Explicit };

class Selectable : public Behaviour {
public:
    bool interactable = true;
    /// The graphic tinted by the state colours; the object's own graphic when unset.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    NavigationMode navigation = NavigationMode::Automatic;
    /// Neighbours for explicit navigation.
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;

    static void Reflect(TypeBuilder<Selectable>& t);
    ~Selectable() override;

    /// Makes this the current selection of the event system.
    void Select();
    /// Interactable itself and inside no non-interactable canvas group.
    bool IsInteractable() const;
    bool isPointerInside() const { return hovered_; }
    bool isPointerDown() const { return pressed_; }
    bool isSelected() const;
    /// The neighbour in a direction ((0, 1) up, (1, 0) right ...), or null.
    Selectable* FindSelectable(Vector2 dir) const;
    /// Moves the selection (or, for sliders, the value) in a direction; true when handled.
    virtual bool OnMove(Vector2 dir);
    /// Submit pressed while selected.
    virtual void OnSubmit() {}
    /// Cancel pressed while selected.
    virtual void OnCancel() {}
    /// Called by the event system while this control is the drag target.
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    /// Takes drags that start on it (sliders).
    virtual bool wantsDrag() const { return false; }

    /// Every enabled selectable, in enabling order.
    static const std::vector<Selectable*>& all();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    /// Applies the state tint to the target graphic.
    void RefreshTint();
    Graphic* graphic() const;

    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace engine

VORTELAK_ENUM(engine::NavigationMode, "None", "Automatic", "Explicit")
