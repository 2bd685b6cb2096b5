#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace engine {

/// Something drawn in the 3D view with materials. isVisible tells whether some camera that drew this
/// frame had it in view.
class Renderer : public Component {
public:
    /// Material slots; slot i draws the mesh's submesh i. Shared with every renderer that uses them.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    static void Reflect(TypeBuilder<Renderer>& t);

    /// The first material slot (shared), or null.
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
    }
    /// Puts `m` in the first slot, shared (doors switching open/closed materials do this).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// Same as SetSharedMaterial: the renderer shows `m` from now on.
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    /// This renderer's own copy of its first material, made on first use, so changes (emission on)
    /// touch no other renderer. Never null.
    Material* material();

    /// True when some camera that drew the last frame has the renderer in its view. Headless, the
    /// answer is worked out when asked (most renderers never are); in a window, while drawing.
    bool isVisible() const;
    /// Box around the drawn geometry in the object's own space; false when there is nothing to draw.
    virtual bool LocalBounds(Vector3& mn, Vector3& mx) const = 0;
    /// Box around the drawn geometry in world space; false when there is nothing to draw.
    bool WorldBounds(Vector3& mn, Vector3& mx) const;
    /// Whether the static batcher may take this renderer (static mesh renderers).
    virtual bool batchable() const { return false; }

    /// Every enabled renderer on an active object.
    static const std::vector<Renderer*>& allRenderers();
    /// Changes whenever allRenderers() changes.
    static uint64_t allRenderersVersion();

    /// Set by the render system each frame.
    void SetVisible(bool v);

    ~Renderer() override;

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;
    void Awake() override;

private:
    std::shared_ptr<Material> singleMaterial_; // the "material" key of scene data
    Material* own_ = nullptr;
    mutable bool visible_ = false;
    mutable uint64_t visibleViews_ = 0; // the views (RenderSystem::viewsStamp) visible_ answers for
};

} // namespace engine
