/*
 * Turns mouse, touch, keyboard and gamepad state into calls on interface behaviours, driven by the
 * Update of the first enabled event system. Update lays out the interface before any raycast, then
 * feeds pointers through ProcessPointer, the wheel through ProcessScroll, and directions, Submit
 * and Cancel through ProcessNavigation. ProcessPointer keeps state per pointer id between frames,
 * which is how it tells entering, dragging and clicking apart. The selection is one shared
 * reference, and handlers are called through CallGuarded.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Kept in the order of enabling: the front entry is the current system, and the next one takes
// over when it is disabled.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> s;
    return s;
}
Ref<GameObject>& Selection() {
    static Ref<GameObject> s;
    return s;
}
// True while SetSelected is running its handlers, so that a nested call returns at once instead of
// recursing.
bool& Selecting() {
    static bool b = false;
    return b;
}

// Every live behaviour on `go` gets the moment, each through the guard.
template <class F> void Send(GameObject* go, const char* method, F&& f) {
    if (!go) return;
    for (Behaviour* b : go->GetComponents<Behaviour>())
        if (b->isActiveAndEnabled()) CallGuarded(*b, method, [&] { f(*b); });
}

bool HasLiveBehaviour(const GameObject& go) {
    for (Behaviour* b : go.GetComponents<Behaviour>())
        if (b->isActiveAndEnabled()) return true;
    return false;
}

// Presses and clicks go to the nearest object (the hit or an ancestor) with a behaviour on it, so
// a label inside a button passes its clicks to the button.
GameObject* PressHandler(GameObject* hit) {
    for (GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        if (HasLiveBehaviour(*g)) return g;
    return nullptr;
}

// A disabled T does not stop the climb; the search goes on to the next ancestor.
template <class T> T* InParents(GameObject* hit) {
    for (GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        if (T* t = g->GetComponent<T>(); t && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// Drags go to the nearest slider (or other control that takes drags) or scroll view above the hit.
GameObject* DragHandler(GameObject* hit) {
    for (GameObject* g = hit; g;
         g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr) {
        // The nearest object wins, and on one object a control that takes drags is preferred to a
        // scroll view.
        if (Selectable* s = g->GetComponent<Selectable>(); s && s->isActiveAndEnabled() && s->wantsDrag())
            return g;
        if (ScrollRect* s = g->GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

// Only controls that take drags hear of the beginning and end; a scroll view gets nothing but the
// OnDrag deltas.
void BeginDrag(GameObject* g, const PointerEventData& e) {
    if (Selectable* s = g ? g->GetComponent<Selectable>() : nullptr; s && s->wantsDrag())
        CallGuarded(*s, "OnBeginDrag", [&] { s->OnBeginDrag(e); });
}
void Drag(GameObject* g, const PointerEventData& e, Vector2 delta) {
    if (!g) return;
    // A control reads the pointer's position from the event, while a scroll view is given the
    // movement.
    if (Selectable* s = g->GetComponent<Selectable>(); s && s->wantsDrag()) {
        CallGuarded(*s, "OnDrag", [&] { s->OnDrag(e); });
        return;
    }
    if (ScrollRect* s = g->GetComponent<ScrollRect>()) CallGuarded(*s, "OnDrag", [&] { s->OnDrag(delta); });
}
void EndDrag(GameObject* g, const PointerEventData& e) {
    if (Selectable* s = g ? g->GetComponent<Selectable>() : nullptr; s && s->wantsDrag())
        CallGuarded(*s, "OnEndDrag", [&] { s->OnEndDrag(e); });
}

std::vector<GameObject*> Chain(GameObject* g) {
    std::vector<GameObject*> out;
    for (; g; g = g->transform().parent() ? &g->transform().parent()->gameObject() : nullptr)
        out.push_back(g);
    return out;
}
} // namespace

void EventSystem::Reflect(TypeBuilder<EventSystem>& t) {
    t.field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .field("repeatDelay", &EventSystem::repeatDelay)
        .field("repeatInterval", &EventSystem::repeatInterval);
}

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().front(); }
GameObject* EventSystem::selected() {
    GameObject* g = Selection().get();
    return (g && !g->destroyPending()) ? g : nullptr;
}

void EventSystem::SetSelected(GameObject* go) {
    if (Selecting()) return; // a select moment asking for another selection is ignored
    GameObject* old = selected();
    // Selecting the same object again sends neither OnDeselect nor OnSelect.
    if (old == go) return;
    Selecting() = true;
    // The reference changes before the handlers run, so selected() already returns the new object
    // inside OnDeselect.
    Selection().reset(go);
    Send(old, "OnDeselect", [](Behaviour& b) { b.OnDeselect(); });
    Send(go, "OnSelect", [](Behaviour& b) { b.OnSelect(); });
    Selecting() = false;
}

void EventSystem::OnEnable() {
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
}
void EventSystem::OnDisable() { std::erase(Systems(), this); }

bool EventSystem::IsPointerOverGameObject() const {
    for (auto& [id, p] : pointers_)
        if (p.hover) return true;
    return false;
}

void EventSystem::Update() {
    // Other enabled systems stay idle, otherwise the same input would be handled once per system.
    if (current() != this) return;
    if (UiSystem* ui = UiSystem::Get()) ui->Layout();
    const auto& touches = Input::touches();
    if (!touches.empty()) {
        // Touches are pointers of their own; the mouse copy of the first touch is not used.
        std::vector<int> live;
        for (const Touch& t : touches) {
            const bool begun = t.phase == TouchPhase::Began;
            const bool over = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            const bool down[3] = {begun, false, false}, held[3] = {!over, false, false},
                       up[3] = {over, false, false};
            ProcessPointer(t.fingerId, t.position, true, down, held, up);
            // A finger that ended or was cancelled is still processed above with its release, then
            // is left out here so that the loop below drops its state.
            if (!over) live.push_back(t.fingerId);
        }
        // A finger that is gone leaves its objects.
        for (auto it = pointers_.begin(); it != pointers_.end();) {
            // Touch states have ids from 0 up; the mouse's state at -1 is kept.
            if (it->first >= 0 && std::find(live.begin(), live.end(), it->first) == live.end()) {
                const bool none[3] = {false, false, false};
                // An invalid pointer hits nothing, so the objects it was over get their exit. If a
                // press is still pending, it is released too, but without a click.
                ProcessPointer(it->first, it->second.lastPosition, false, none, none, none);
                it = pointers_.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        bool down[3], held[3], up[3];
        for (int b = 0; b < 3; ++b) {
            down[b] = Input::GetMouseButtonDown(b);
            held[b] = Input::GetMouseButton(b);
            up[b] = Input::GetMouseButtonUp(b);
        }
        // A locked cursor points at nothing in the interface.
        const bool valid = Cursor::lockState != CursorLockMode::Locked;
        ProcessPointer(-1, Input::mousePosition(), valid, down, held, up);
        if (valid && Input::mouseScrollDelta().y != 0) ProcessScroll(Input::mousePosition());
    }
    ProcessNavigation();
}

void EventSystem::ProcessPointer(int id, Vector2 position, bool valid, const bool down[3], const bool held[3],
                                 const bool up[3]) {
    // The first sight of an id creates an empty state for it.
    PointerState& p = pointers_[id];
    UiSystem* ui = UiSystem::Get();
    GameObject* hit = (valid && ui) ? ui->Raycast(position) : nullptr;
    PointerEventData e;
    e.position = position;
    e.pointerId = id;

    // Enter and exit along the hierarchy: objects left get exit, objects newly under get enter.
    std::vector<GameObject*> now = Chain(hit);
    // Moving from one button to another in the same panel sends exit to the first button and enter
    // to the second; the panel is in both chains and hears nothing.
    for (auto& r : p.entered)
        if (GameObject* g = r.get(); g && std::find(now.begin(), now.end(), g) == now.end())
            Send(g, "OnPointerExit", [&](Behaviour& b) { b.OnPointerExit(e); });
    std::vector<GameObject*> before;
    for (auto& r : p.entered)
        if (r) before.push_back(r.get());
    // The chain runs from the innermost object outwards, so walking it backwards enters parents
    // before their children.
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (std::find(before.begin(), before.end(), *it) == before.end())
            Send(*it, "OnPointerEnter", [&](Behaviour& b) { b.OnPointerEnter(e); });
    p.entered.clear();
    for (GameObject* g : now) p.entered.emplace_back(g);
    p.hover.reset(hit);

    for (int b = 0; b < 3; ++b) {
        e.button = b;
        // The mouse's left, right and middle buttons report ids -1, -2 and -3, while its state
        // stays under -1. Touches report their finger id.
        if (id < 0) e.pointerId = -1 - b;
        if (down[b] && valid) {
            if (b == 0) {
                // Pressing elsewhere than the selection drops it; a control selects itself on press.
                Selectable* sel = InParents<Selectable>(hit);
                GameObject* selGo = sel ? &sel->gameObject() : nullptr;
                if (selGo != selected()) SetSelected(nullptr);
                if (InputField* f = InputField::focused(); f && (!selGo || &f->gameObject() != selGo))
                    f->DeactivateInputField();
            }
            GameObject* handler = PressHandler(hit);
            // Remembering the handler lets the release reach the object that took the press, even
            // if the pointer has moved off it.
            p.press[b].reset(handler);
            p.pressPosition[b] = position;
            p.dragging[b] = false;
            p.drag[b].reset(b == 0 ? DragHandler(hit) : nullptr);
            Send(handler, "OnPointerDown", [&](Behaviour& x) { x.OnPointerDown(e); });
            if (GameObject* d = p.drag[b].get(); d && d->GetComponent<Selectable>()) {
                // Sliders follow the pointer from the first touch.
                p.dragging[b] = true;
                BeginDrag(d, e);
                Drag(d, e, {0, 0});
            }
        }
        if (held[b] && !down[b]) {
            if (GameObject* d = p.drag[b].get()) {
                const Vector2 delta = position - p.lastPosition;
                // With the default threshold of 10, a press at x = 100 does nothing at 106. At 112
                // the drag begins and is given the whole 12 pixels, so the content catches up with
                // the pointer; moving on to 115 then gives 3.
                if (!p.dragging[b] && glm::length(position - p.pressPosition[b]) >= pixelDragThreshold) {
                    p.dragging[b] = true;
                    BeginDrag(d, e);
                    Drag(d, e, position - p.pressPosition[b]);
                } else if (p.dragging[b] && delta != Vector2(0, 0)) {
                    Drag(d, e, delta);
                }
            }
        }
        // The second condition ends a press whose button is no longer held although no release was
        // reported, as for a finger that vanished.
        if (up[b] || (!held[b] && p.press[b])) {
            GameObject* pressed = p.press[b].get();
            Send(pressed, "OnPointerUp", [&](Behaviour& x) { x.OnPointerUp(e); });
            // A click needs the release over the object that took the press, and no drag between.
            const bool dragged = p.dragging[b] && p.drag[b] && p.drag[b]->GetComponent<ScrollRect>();
            if (pressed && valid && PressHandler(hit) == pressed && !dragged)
                Send(pressed, "OnPointerClick", [&](Behaviour& x) { x.OnPointerClick(e); });
            if (p.dragging[b]) EndDrag(p.drag[b].get(), e);
            // Cleared only after the handlers above have used them; the next press starts afresh.
            p.press[b].reset();
            p.drag[b].reset();
            p.dragging[b] = false;
        }
    }
    p.lastPosition = position;
}

void EventSystem::ProcessScroll(Vector2 position) {
    UiSystem* ui = UiSystem::Get();
    GameObject* hit = ui ? ui->Raycast(position) : nullptr;
    if (ScrollRect* s = InParents<ScrollRect>(hit))
        CallGuarded(*s, "OnScroll", [&] { s->OnScroll(Input::mouseScrollDelta().y); });
}

void EventSystem::ProcessNavigation() {
    GameObject* sel = selected();
    if (!sendNavigationEvents) return;
    InputField* typing = InputField::focused();
    Selectable* s = sel ? sel->GetComponent<Selectable>() : nullptr;
    // A disabled control counts as no selection, so a direction key below goes to
    // firstSelectedGameObject instead.
    if (s && !s->isActiveAndEnabled()) s = nullptr;

    if (Input::GetButtonDown("Submit") && s && s->IsInteractable() && !typing)
        CallGuarded(*s, "OnSubmit", [&] { s->OnSubmit(); });
    // Unlike Submit, Cancel is delivered while an input field has the focus and to a control that
    // is not interactable.
    if (Input::GetButtonDown("Cancel") && s) CallGuarded(*s, "OnCancel", [&] { s->OnCancel(); });
    if (typing) return; // arrow keys move the caret instead

    Vector2 dir{0, 0};
    if (Input::GetKey("up") || Input::GetKey("gamepad dpup") || Input::GetAxis("gamepad lefty") > 0.5f)
        dir.y += 1;
    if (Input::GetKey("down") || Input::GetKey("gamepad dpdown") || Input::GetAxis("gamepad lefty") < -0.5f)
        dir.y -= 1;
    if (Input::GetKey("right") || Input::GetKey("gamepad dpright") || Input::GetAxis("gamepad leftx") > 0.5f)
        dir.x += 1;
    if (Input::GetKey("left") || Input::GetKey("gamepad dpleft") || Input::GetAxis("gamepad leftx") < -0.5f)
        dir.x -= 1;
    if (dir.x != 0 && dir.y != 0) dir.y = 0; // one axis at a time, horizontal first
    // Real time keeps the repeats independent of the game's time scale.
    const double now = Time::unscaledTime();
    bool fire = false;
    if (dir == Vector2(0, 0)) {
        // Forgetting the direction on release makes the next press fire at once, without waiting
        // for the repeat time.
        heldDirection_ = dir;
    } else if (dir != heldDirection_) {
        heldDirection_ = dir;
        fire = true;
        // With the default delays, a direction held from 2.0 s fires then, again at about 2.5 s,
        // and then roughly every 0.1 s. A change of direction fires at once and restarts the
        // longer delay.
        nextRepeat_ = now + repeatDelay;
    } else if (now >= nextRepeat_) {
        fire = true;
        // Counting from now rather than from the missed time means a slow frame yields one move,
        // not a burst.
        nextRepeat_ = now + repeatInterval;
    }
    if (!fire) return;
    // With nothing usable selected, the key press only selects the starting object; moving begins
    // with the next one that fires.
    if (!s) {
        if (GameObject* first = firstSelectedGameObject.get(); first && first->activeInHierarchy())
            SetSelected(first);
        return;
    }
    CallGuarded(*s, "OnMove", [&] { s->OnMove(dir); });
}

VORTELAK_COMPONENT(EventSystem);

} // namespace engine
