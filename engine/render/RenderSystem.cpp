#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

void RenderSystem::SceneLoaded(Scene& scene) {
    RenderSettings::Reset();
    if (!scene.settings.is_object() || !scene.settings.contains("render")) return;
    std::string error;
    RenderSettings::Apply(scene.settings["render"], error);
    if (!error.empty())
        Log::Error("Scene \"" + scene.name() + "\" render settings: " + error +
                   " (defaults used for those).");
}

std::vector<Camera*> RenderSystem::CamerasByDepth() {
    std::vector<Camera*> cams;
    for (Camera* c : Camera::allCameras())
        if (!c->destroyPending()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cams;
}

void RenderSystem::UpdateVisibility(const std::vector<Camera*>& cameras) {
    struct View {
        Frustum frustum;
        uint32_t mask;
    };
    std::vector<View> views;
    for (Camera* c : cameras)
        if (c->hasDepthRange())
            views.push_back(
                {Frustum::FromMatrix(c->viewProjectionMatrix()), static_cast<uint32_t>(c->cullingMask)});
    for (Renderer* r : Renderer::allRenderers()) {
        bool seen = false;
        Vector3 mn, mx;
        if (!views.empty() && r->WorldBounds(mn, mx)) {
            const uint32_t bit = 1u << (r->gameObject().layer & 31);
            for (const View& v : views)
                if ((v.mask & bit) && v.frustum.Intersects(mn, mx)) {
                    seen = true;
                    break;
                }
        }
        r->SetVisible(seen);
    }
}

void RenderSystem::FinishOverlay() {
    std::swap(lastOverlay_, overlay_);
    overlay_.Clear();
}

void NullRenderer::Render() {
    UpdateVisibility(CamerasByDepth());
    FinishOverlay();
}

VORTELAK_SYSTEM(NullRenderer);

} // namespace engine
