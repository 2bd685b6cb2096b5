/*
 * Works out which cameras draw and which renderers they see, and passes on the finished overlay.
 * SetViews stores a frustum and mask per camera and raises a stamp. UpdateVisibility then answers
 * for all listed renderers at once, while NullRenderer leaves it to Renderer::isVisible, which
 * compares stamps. Views and stamp are shared by all RenderSystem objects.
 */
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
    // Before the early return, so a scene without a "render" section does not inherit the last
    // scene's look.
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

namespace {
struct View {
    Frustum frustum;
    uint32_t mask;
};
std::vector<View>& Views() {
    static std::vector<View> v;
    return v;
}
// Starts above the 0 in Renderer::visibleViews_, so a new renderer's cached answer counts as out
// of date.
uint64_t gViewsStamp = 1;
} // namespace

void RenderSystem::SetViews(const std::vector<Camera*>& cameras) {
    std::vector<View>& views = Views();
    views.clear();
    for (Camera* c : cameras)
        if (c->hasDepthRange())
            views.push_back(
                {Frustum::FromMatrix(c->viewProjectionMatrix()), static_cast<uint32_t>(c->cullingMask)});
    // Raised even for the same cameras, since they may have moved.
    ++gViewsStamp;
}

bool RenderSystem::SeenByViews(const Renderer& r) {
    const std::vector<View>& views = Views();
    Vector3 mn, mx;
    if (views.empty() || !r.WorldBounds(mn, mx)) return false;
    // The & 31 keeps the shift within the 32 mask bits; layer 5 tests bit value 32.
    const uint32_t bit = 1u << (r.gameObject().layer & 31);
    for (const View& v : views)
        if ((v.mask & bit) && v.frustum.Intersects(mn, mx)) return true;
    return false;
}

uint64_t RenderSystem::viewsStamp() { return gViewsStamp; }

void RenderSystem::UpdateVisibility(const std::vector<Camera*>& cameras) {
    SetViews(cameras);
    for (Renderer* r : Renderer::allRenderers()) r->SetVisible(SeenByViews(*r));
}

void RenderSystem::FinishOverlay() {
    // Swapping avoids a copy; overlay_ then holds the older frame's triangles, which Clear
    // removes.
    std::swap(lastOverlay_, overlay_);
    overlay_.Clear();
}

void NullRenderer::Render() {
    SetViews(CamerasByDepth());
    FinishOverlay();
}

VORTELAK_SYSTEM(NullRenderer);

} // namespace engine
