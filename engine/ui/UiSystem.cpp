/*
 * Turns the enabled root canvases into a flat node list in drawing order, and uses that list for
 * both pointer hits and drawing. Layout rebuilds it at the start of the frame and again after the
 * late updates, and Render then makes triangles from the newest pass. Hit tests and drawing skip
 * objects that were switched off since the pass. A separate path asks the installed picker for the
 * 3D object under the pointer and sends that object the mouse moments.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A function-local static is built on first use, so a picker can be installed while other files'
// globals are still being initialised, as WorldPointer.cpp does.
WorldPicker& Picker() {
    static WorldPicker p;
    return p;
}

// Gives the upright box (x0, y0, x1, y1) around the transformed rect. It measures all four corners
// because a rotation can make any of them the outermost: a 10 by 10 rect centred on the origin and
// turned 45 degrees spans about -7.07 to 7.07.
glm::vec4 ScreenBounds(const Matrix4& m, const UiRect& r) {
    const Vector2 mn = r.min(), mx = r.max();
    const Vector2 local[4] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    glm::vec4 b(1e30f, 1e30f, -1e30f, -1e30f);
    for (const Vector2& p : local) {
        const Vector4 s = m * Vector4(p, 0, 1);
        b.x = std::min(b.x, s.x);
        b.y = std::min(b.y, s.y);
        b.z = std::max(b.z, s.x);
        b.w = std::max(b.w, s.y);
    }
    return b;
}

// A box with x1 < x0 means "no clip", so the other box is returned as it is. Two real boxes that
// miss each other must not end up looking like that: x ranges 0..10 and 20..30 give 20..10, which
// is raised to 20..20, a clip of zero width that hides everything.
glm::vec4 Intersect(const glm::vec4& a, const glm::vec4& b) {
    if (a.z < a.x) return b;
    if (b.z < b.x) return a;
    glm::vec4 r(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
    if (r.z < r.x) r.z = r.x; // empty, but still a clip
    if (r.w < r.y) r.w = r.y;
    return r;
}

// Changes corners into x, y, width, height and rounds outward so that partly covered pixels stay
// visible: 10.2..20.5 becomes x 10, width 11. A negative size means no clip, while a size of 0 is
// still a clip.
glm::ivec4 ToClip(const glm::vec4& c) {
    if (c.z < c.x) return {0, 0, -1, -1};
    const int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    const int x1 = static_cast<int>(std::ceil(c.z)), y1 = static_cast<int>(std::ceil(c.w));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Every live behaviour on `go` gets the moment, each through the guard.
template <class F> void SendToBehaviours(GameObject* go, const char* method, F&& f) {
    // Lets UpdateWorldPointer pass the old or new object without testing it first.
    if (!go) return;
    for (Behaviour* b : go->GetComponents<Behaviour>())
        if (b->isActiveAndEnabled()) CallGuarded(*b, method, [&] { f(*b); });
}
} // namespace

UiSystem::UiSystem() { TextInput::Clear(); }

UiSystem* UiSystem::Get() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::SetWorldPicker(WorldPicker picker) { Picker() = std::move(picker); }

void UiSystem::FrameStart() {
    // Layout runs first, so mouse handlers called by the next step can already query this frame's
    // nodes.
    Layout();
    UpdateWorldPointer();
}

// The second pass picks up what scripts moved or resized during the frame, before Render draws it.
void UiSystem::AfterLateUpdate() { Layout(); }

void UiSystem::Render() {
    // The list is built even when there is no renderer, so drawList() still holds the frame's
    // triangles.
    BuildDrawList();
    if (Engine* e = Engine::Get())
        if (RenderSystem* r = e->GetSystem<RenderSystem>()) AppendDrawList(r->overlay(), drawList_);
}

void UiSystem::Layout() {
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->isRootCanvas() && !c->gameObject().isTemplate()) roots.push_back(c);
    // A stable sort keeps canvases with equal sortingOrder in their enabled-list order. Later
    // canvases draw over earlier ones and are hit first.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (Canvas* c : roots) {
        // The lower bound keeps the divisions by sf below finite.
        const float sf = std::max(1e-4f, c->scaleFactor());
        UiNode n;
        n.object = &c->gameObject();
        n.rectTransform = c->GetComponent<RectTransform>();
        n.canvas = c;
        // Canvas space has its origin at the screen centre and units of sf pixels. On a 1920 by
        // 1080 screen with sf 2 the rect is 960 by 540 starting at (-480, -270), and that corner
        // maps to 960 - 480 * 2 = 0, the left edge.
        n.state.toScreen =
            glm::scale(glm::translate(Matrix4(1.0f), Vector3(w * 0.5f, h * 0.5f, 0)), Vector3(sf, sf, 1));
        n.state.rect = UiRect{-w * 0.5f / sf, -h * 0.5f / sf, w / sf, h / sf};
        n.state.pixelScale = sf;
        if (const CanvasGroup* g = c->GetComponent<CanvasGroup>(); g && g->enabled()) {
            n.state.alpha = g->alpha;
            n.blocksRaycasts = g->blocksRaycasts;
            n.interactable = g->interactable;
        }
        if (!c->transform().parent()) {
            // A root canvas's Transform mirrors the screen, so world positions below are pixels.
            c->transform().SetLocalPosition({w * 0.5f, h * 0.5f, 0});
            c->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
            c->transform().SetLocalScale({sf, sf, 1});
        }
        if (n.rectTransform) {
            n.rectTransform->SetLayout(n.state.rect, n.state.toScreen, n.state.rect);
            n.rectTransform->sizeDelta = n.state.rect.size();
        }
        nodes_.push_back(n);
        const UiNode parent = n;
        for (Transform* child : c->transform().children()) LayoutNode(child->gameObject(), parent, c);
    }
}

// Walks depth first and adds a node before its children, so children draw over their parent and
// later siblings over earlier ones. An inactive object or a disabled nested canvas drops its whole
// subtree, which then gets neither drawn nor hit.
void UiSystem::LayoutNode(GameObject& go, const UiNode& parent, Canvas* root) {
    if (!go.activeInHierarchy()) return;
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    UiNode n;
    n.object = &go;
    n.canvas = root;
    n.rectTransform = go.GetComponent<RectTransform>();
    n.state = parent.state;
    n.blocksRaycasts = parent.blocksRaycasts;
    n.interactable = parent.interactable;
    n.clipRect = parent.clipRect;
    Transform& t = go.transform();
    Vector3 pos = t.localPosition();
    UiRect rect = parent.state.rect;
    if (n.rectTransform) {
        Vector2 pivotPos;
        rect = LayoutChildRect(*n.rectTransform, parent.state.rect, pivotPos);
        pos = Vector3(pivotPos, pos.z);
        t.SetLocalPosition(pos); // keeps the Transform's world position in pixels in step
    } else {
        // Without a RectTransform the parent's rect is restated around this object's own origin.
        // With parent x -50 and position 20 the new x is -70, and the translation below brings it
        // back to -50.
        rect = UiRect{parent.state.rect.x - pos.x, parent.state.rect.y - pos.y, parent.state.rect.width,
                      parent.state.rect.height};
    }
    // Points are scaled, then rotated, then moved. Depth is left out of the position and the
    // scale.
    const Matrix4 local = glm::translate(Matrix4(1.0f), Vector3(pos.x, pos.y, 0)) *
                          glm::mat4_cast(t.localRotation()) *
                          glm::scale(Matrix4(1.0f), Vector3(t.localScale().x, t.localScale().y, 1));
    n.state.toScreen = parent.state.toScreen * local;
    n.state.rect = rect;
    // The length of the transformed x axis does not change with rotation: a parent scale of 2 and
    // a local x scale of 1.5 give 3 at any angle about z.
    n.state.pixelScale = glm::length(Vector2(n.state.toScreen[0][0], n.state.toScreen[0][1]));
    if (n.rectTransform) n.rectTransform->SetLayout(rect, n.state.toScreen, parent.state.rect);
    // Nested groups multiply their alpha, so 0.5 inside 0.5 gives 0.25, and a child group can
    // switch the two flags off but not back on. Only ignoreParentGroups starts afresh from the
    // group's own values.
    if (const CanvasGroup* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        if (g->ignoreParentGroups) {
            n.state.alpha = g->alpha;
            n.blocksRaycasts = g->blocksRaycasts;
            n.interactable = g->interactable;
        } else {
            n.state.alpha *= g->alpha;
            n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
            n.interactable = n.interactable && g->interactable;
        }
    }
    if (const RectMask2D* m = go.GetComponent<RectMask2D>(); m && m->enabled())
        n.clipRect = Intersect(parent.clipRect, ScreenBounds(n.state.toScreen, rect));
    n.state.clip = ToClip(n.clipRect);
    nodes_.push_back(n);
    const UiNode self = n;
    // Children may be added by code while laying out; walk a copy.
    const std::vector<Transform*> children = t.children();
    for (Transform* child : children) LayoutNode(child->gameObject(), self, root);
}

const UiNode* UiSystem::NodeOf(const GameObject* object) const {
    for (const UiNode& n : nodes_)
        if (n.object == object) return &n;
    return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 p) const {
    std::vector<GameObject*> hits;
    // The list is in drawing order, so walking it backwards yields the topmost object first, which
    // Raycast relies on.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const UiNode& n = *it;
        if (!n.blocksRaycasts || !n.object->activeInHierarchy()) continue;
        const Graphic* g = n.object->GetComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (n.clipRect.z >= n.clipRect.x &&
            (p.x < n.clipRect.x || p.x > n.clipRect.z || p.y < n.clipRect.y || p.y > n.clipRect.w))
            continue;
        const Matrix4& m = n.state.toScreen;
        // A scale of zero flattens the object and leaves its matrix without an inverse, so it
        // cannot be hit.
        const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
        if (std::fabs(det) < 1e-12f) continue;
        // Taking the point back into local space tests a rotated rect by its true shape, not by
        // its screen box.
        const Vector4 local = glm::inverse(m) * Vector4(p, 0, 1);
        if (n.state.rect.Contains({local.x, local.y})) hits.push_back(n.object);
    }
    return hits;
}

GameObject* UiSystem::Raycast(Vector2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

void UiSystem::BuildDrawList() {
    drawList_.Clear();
    InputField* focused = InputField::focused();
    for (const UiNode& n : nodes_) {
        if (!n.object->activeInHierarchy()) continue;
        for (Graphic* g : n.object->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            g->Draw(drawList_, n.state);
            // Drawn straight after its text, the caret lies over that text but under whatever
            // comes later in the list.
            if (focused && focused->textComponent.get() == g) focused->DrawCaret(drawList_, n.state);
        }
    }
}

void UiSystem::UpdateWorldPointer() {
    GameObject* hit = nullptr;
    if (Picker()) hit = Picker()(Input::mousePosition());
    GameObject* old = worldHover_.get();
    if (old != hit) {
        SendToBehaviours(old, "OnMouseExit", [](Behaviour& b) { b.OnMouseExit(); });
        // Changed between the two messages, so OnMouseEnter handlers already see the new object in
        // hoveredWorldObject(). The entered object also gets OnMouseOver in the same frame.
        worldHover_.reset(hit);
        SendToBehaviours(hit, "OnMouseEnter", [](Behaviour& b) { b.OnMouseEnter(); });
    }
    SendToBehaviours(hit, "OnMouseOver", [](Behaviour& b) { b.OnMouseOver(); });
    if (hit && Input::GetMouseButtonDown(0))
        SendToBehaviours(hit, "OnMouseDown", [](Behaviour& b) { b.OnMouseDown(); });
}

// The base offsets must be read before anything is appended. If dst holds 8 vertices and 12
// indices, index 2 of src becomes 10 and a command starting at index 0 starts at 12.
void AppendDrawList(DrawList2D& dst, const DrawList2D& src) {
    const uint32_t vbase = static_cast<uint32_t>(dst.vertices.size());
    const uint32_t ibase = static_cast<uint32_t>(dst.indices.size());
    dst.vertices.insert(dst.vertices.end(), src.vertices.begin(), src.vertices.end());
    for (uint32_t i : src.indices) dst.indices.push_back(i + vbase);
    for (DrawCmd2D c : src.commands) {
        c.firstIndex += ibase;
        dst.commands.push_back(c);
    }
}

VORTELAK_SYSTEM(UiSystem);

} // namespace engine
