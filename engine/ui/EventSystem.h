#pragma once
// Routes the pointer (mouse or touches) to interface objects, keeps the current selection and moves
// it with the arrow keys or the gamepad's pad and stick, with Submit and Cancel.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <map>
#include <vector>

namespace engine {

class Selectable;

class EventSystem : public Behaviour {
public:
    /// Selected when navigation starts with nothing selected.
    Ref<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    /// Pixels a press must travel before it drags.
    float pixelDragThreshold = 10;
    /// Seconds (real time) before a held direction repeats, and between repeats.
    float repeatDelay = 0.5f;
    float repeatInterval = 0.1f;

    static void Reflect(TypeBuilder<EventSystem>& t);

    /// The active event system, or null.
    static EventSystem* current();
    /// The selected object (shared by all event systems), or null.
    static GameObject* selected();
    /// Selects `go` (null clears): OnDeselect to the old object's behaviours, OnSelect to the new's.
    static void SetSelected(GameObject* go);

    GameObject* currentSelectedGameObject() const { return selected(); }
    /// Selects `go` (null clears the selection).
    void SetSelectedGameObject(GameObject* go) { SetSelected(go); }
    /// True while the mouse (or any touch) rests on an interface object that takes pointer hits.
    bool IsPointerOverGameObject() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct PointerState {
        Ref<GameObject> hover;
        std::vector<Ref<GameObject>> entered; // hovered object and its ancestors, innermost first
        Ref<GameObject> press[3];
        Ref<GameObject> drag[3];
        bool dragging[3] = {false, false, false};
        Vector2 pressPosition[3];
        Vector2 lastPosition{0, 0};
        bool seen = false;
    };
    void ProcessPointer(int id, Vector2 position, bool valid, const bool down[3], const bool held[3],
                        const bool up[3]);
    void ProcessNavigation();
    void ProcessScroll(Vector2 position);

    std::map<int, PointerState> pointers_;
    Vector2 heldDirection_{0, 0};
    double nextRepeat_ = 0;
};

} // namespace engine
