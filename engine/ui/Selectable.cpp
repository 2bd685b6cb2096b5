/*
 * Gives a control its hover, press and selection look and moves the selection between controls.
 * Enabled instances sit in one shared registry, which FindSelectable searches for the best
 * neighbour in a direction. Pointer handlers set flags and RefreshTint turns them into a colour,
 * while the selection itself is held by EventSystem. Subclasses that override the lifecycle or
 * pointer methods need to call these versions to keep the registry and the flags right.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {
namespace {
// Holds plain pointers it does not own, so an instance must leave on disable and on destruction.
// Being a local static, the list exists as soon as it is first asked for.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> r;
    return r;
}

Vector2 CenterOnScreen(const Selectable& s) {
    if (const RectTransform* rt = s.GetComponent<RectTransform>()) {
        const Vector4 c = rt->localToScreen() * Vector4(rt->rect().center(), 0, 1);
        return {c.x, c.y};
    }
    const Vector3 p = s.transform().position();
    return {p.x, p.y};
}
} // namespace

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .field("navigation", &Selectable::navigation)
        .field("selectOnUp", &Selectable::selectOnUp)
        .field("selectOnDown", &Selectable::selectOnDown)
        .field("selectOnLeft", &Selectable::selectOnLeft)
        .field("selectOnRight", &Selectable::selectOnRight)
        .method("Select", &Selectable::Select);
}

Selectable::~Selectable() { std::erase(Registry(), this); }

const std::vector<Selectable*>& Selectable::all() { return Registry(); }

void Selectable::OnEnable() {
    // The search keeps an instance from being listed twice if it is enabled again without a
    // disable between.
    if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
    RefreshTint();
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // Cleared so that a control hidden under the pointer does not come back looking hovered or
    // pressed.
    hovered_ = pressed_ = false;
    if (Graphic* g = graphic()) g->tint = {1, 1, 1, 1};
}

// Repeated each update because interactability and selection can change without a pointer event
// reaching this control.
void Selectable::Update() { RefreshTint(); }

void Selectable::Select() { EventSystem::SetSelected(&gameObject()); }

bool Selectable::isSelected() const { return EventSystem::selected() == &gameObject(); }

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the control's own object and goes up through its parents. One enabled group with
    // interactable off is enough to block it. A group that ignores its parents ends the walk, but
    // only after its own setting has been checked; a disabled group is passed over entirely.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const CanvasGroup* g = t->gameObject().GetComponent<CanvasGroup>();
        if (g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
    Graphic* g = graphic();
    if (!g) return;
    // The order sets the priority: disabled beats pressed, pressed beats hovered, and hovered
    // beats selected.
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (pressed_)
        g->tint = pressedColor;
    else if (hovered_)
        g->tint = highlightedColor;
    else if (isSelected())
        g->tint = selectedColor;
    else
        g->tint = normalColor;
}

Selectable* Selectable::FindSelectable(Vector2 dir) const {
    if (navigation == NavigationMode::None) return nullptr;
    if (navigation == NavigationMode::Explicit) {
        // The vertical part is tested first, so a diagonal (1, 1) goes to selectOnUp.
        if (dir.y > 0) return selectOnUp.get();
        if (dir.y < 0) return selectOnDown.get();
        if (dir.x < 0) return selectOnLeft.get();
        return selectOnRight.get();
    }
    const Vector2 from = CenterOnScreen(*this);
    const Vector2 d = glm::normalize(dir);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : Registry()) {
        if (s == this || !s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        if (!s->gameObject().activeInHierarchy()) continue;
        if (UiSystem* ui = UiSystem::Get(); ui && !ui->NodeOf(&s->gameObject())) continue; // not on screen
        const Vector2 delta = CenterOnScreen(*s) - from;
        const float along = glm::dot(d, delta);
        // Drops controls behind or exactly beside this one. One with the same centre has along 0
        // and is dropped too, which avoids dividing by zero below.
        if (along <= 0) continue;
        // Favour near neighbours straight ahead: the cosine over the distance.
        const float score = along / glm::dot(delta, delta);
        // A control 100 straight ahead scores 100 / 10000 = 0.01, and one 50 ahead and 50 aside
        // scores 50 / 5000, also 0.01. On a tie the one registered earlier stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

bool Selectable::OnMove(Vector2 dir) {
    // False tells the caller that the selection did not move.
    if (Selectable* next = FindSelectable(dir)) {
        next->Select();
        return true;
    }
    return false;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    RefreshTint();
}
void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    RefreshTint();
}
void Selectable::OnPointerDown(const PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    pressed_ = true;
    // With navigation off, a press leaves the current selection alone.
    if (navigation != NavigationMode::None) Select();
    RefreshTint();
}
void Selectable::OnPointerUp(const PointerEventData& e) {
    // Checks only the mouse button, so a control disabled while pressed still clears its flag.
    if (e.button != 0) return;
    pressed_ = false;
    RefreshTint();
}

VORTELAK_COMPONENT(Selectable);

} // namespace engine
