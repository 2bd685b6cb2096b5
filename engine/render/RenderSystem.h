#pragma once
// The drawing service: the GL renderer in a window, the null renderer headless. Both compute
// Renderer::isVisible the same way and read the scene's render settings.
#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList2D.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Renderer;
class Scene;

class RenderSystem : public EngineSystem {
public:
    /// Draws after the other systems' Render hooks (the interface fills the overlay there).
    int order() const override { return 1000; }

    /// Screen-space triangles drawn over the 3D view this frame; cleared after each frame's drawing.
    DrawList2D& overlay() { return overlay_; }
    /// The overlay as it was drawn in the last frame (kept for tests and screenshots of the interface).
    const DrawList2D& lastOverlay() const { return lastOverlay_; }

    /// Resets RenderSettings and applies the scene's settings["render"].
    void SceneLoaded(Scene& scene) override;

    /// Enabled cameras that can draw this frame, in rising depth (stable for equal depths).
    static std::vector<Camera*> CamerasByDepth();
    /// Takes the cameras' views (frustum, culling mask, far distance) as the ones that drew this frame.
    static void SetViews(const std::vector<Camera*>& cameras);
    /// Whether one of the views of the last SetViews has `r` in it.
    static bool SeenByViews(const Renderer& r);
    /// Changes at every SetViews.
    static uint64_t viewsStamp();
    /// SetViews, then sets every renderer's isVisible from the views at once.
    static void UpdateVisibility(const std::vector<Camera*>& cameras);

protected:
    /// Moves the overlay into lastOverlay and starts an empty one.
    void FinishOverlay();

    DrawList2D overlay_;
    DrawList2D lastOverlay_;
};

/// Headless drawing: no pixels; the cameras' views are kept so a renderer's isVisible can be
/// answered when asked.
class NullRenderer : public RenderSystem {
public:
    void Render() override;
};

} // namespace engine
