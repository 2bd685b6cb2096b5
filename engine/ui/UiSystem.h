#pragma once
// Lays the canvases out, answers pointer hits on them, fills the overlay draw list each frame and
// sends the 3D pointer moments (OnMouseEnter/Over/Exit/Down) to objects under the pointer.
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class RectTransform;

/// One object inside a canvas as the last layout pass saw it, in drawing order.
struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rectTransform = nullptr; ///< null for plain objects (they take the parent's rect)
    Canvas* canvas = nullptr;               ///< its root canvas
    UiDrawState state;
    bool blocksRaycasts = true;
    bool interactable = true;
    glm::vec4 clipRect{0, 0, -1, -1}; ///< x0, y0, x1, y1 in pixels; x1 < x0: none
};

/// Finds the 3D object under a screen point (pixels, origin bottom-left); null for none.
using WorldPicker = std::function<GameObject*(Vector2 screenPoint)>;

class UiSystem : public EngineSystem {
public:
    UiSystem();
    int order() const override { return 100; } // before the renderer (1000) draws the overlay
    void FrameStart() override;
    void AfterLateUpdate() override;
    /// Builds the interface triangles and hands them to the renderer's overlay.
    void Render() override;

    /// The running engine's interface system, or null.
    static UiSystem* Get();

    /// Lays every canvas out now (anchors, sizes, scale factors, groups, masks).
    void Layout();
    /// Objects of the last layout, in drawing order.
    const std::vector<UiNode>& nodes() const { return nodes_; }
    /// The last layout's record of `object`, or null when it is not on a visible canvas.
    const UiNode* NodeOf(const GameObject* object) const;
    /// Every pointer target under `screen` (pixels), topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;
    /// The topmost pointer target under `screen`, or null.
    GameObject* Raycast(Vector2 screen) const;
    /// The interface triangles of the last frame (also appended to the renderer's overlay).
    const DrawList2D& drawList() const { return drawList_; }
    /// Rebuilds drawList() from the last layout.
    void BuildDrawList();

    /// Installs how the 3D pointer finds objects (the physics world through the main camera).
    static void SetWorldPicker(WorldPicker picker);
    /// The 3D object the pointer rests on this frame, or null.
    GameObject* hoveredWorldObject() const { return worldHover_.get(); }

private:
    void LayoutNode(GameObject& go, const UiNode& parent, Canvas* root);
    void UpdateWorldPointer();

    std::vector<UiNode> nodes_;
    DrawList2D drawList_;
    Ref<GameObject> worldHover_;
};

/// Appends `src` to `dst`, shifting its indices.
void AppendDrawList(DrawList2D& dst, const DrawList2D& src);

} // namespace engine
