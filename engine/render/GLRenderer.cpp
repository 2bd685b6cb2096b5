// The GL renderer's frame: the frame's point lights, the static batch brought up to date, then for
// each camera its frustum and the batch cells in view (the members there are checked for changes
// before anything is drawn), Renderer::isVisible from those, the lightmap, each camera's pass and the
// overlay. Work on static geometry goes by cells in view, so a larger map costs little more. A frame
// drawn ahead shows the last frame's picture before its own cameras' passes (see SetPipelined).
#include "engine/render/GLRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

#include <epoxy/gl.h>

namespace engine {

void GLRenderer::SceneLoaded(Scene& scene) {
    RenderSystem::SceneLoaded(scene);
    demoted_.clear();
    demotedLights_.clear(); // the merge below bakes again
    batchDirty_ = true;
}

void GLRenderer::Render() {
    stats_ = RenderStats{};
    const std::vector<Camera*> cams = CamerasByDepth();
    window_.RefreshSize();
    const int vw = window_.drawableWidth(), vh = window_.drawableHeight();
    if (!ok_ || window_.minimized() || vw <= 0 || vh <= 0) {
        // Nothing drawn, but isVisible still holds: the plain walk over every renderer.
        UpdateVisibility(cams);
        staticMarksStale_ = true;
        FinishOverlay();
        return;
    }
    if (++frame_ % 120 == 0) SweepExpired();

    GatherFrameLights();
    UpdateStaticBatch();
    PrepareViews(cams);
    UpdateLoose();
    MarkVisible();
    UpdateLightmap();

    const std::string shot = window_.TakeScreenshotRequest();
    int sw = vw, sh = vh;
    const bool targeted = PrepareSceneTargets(vw, vh, sw, sh);
    // Drawn ahead: the last frame's picture goes on screen first, so the swap does not wait for this
    // frame's scene. A screenshot wants this frame's own picture: that frame is drawn in order.
    const bool ahead = targeted && pipelined_ && software_ && lastReady_ && shot.empty();
    if (ahead) {
        Compose(1 - drawTarget_, lastOverlay_, vw, vh);
        window_.PresentNow();
    }
    if (targeted) BindSceneTarget(drawTarget_);
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const View& v : views_) {
        current_ = nullptr;
        DrawCamera(v, sw, sh);
    }
    if (ahead) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFlush(); // the driver's threads start on the scene now
    } else if (targeted) {
        Compose(drawTarget_, overlay_, vw, vh);
    } else {
        DrawOverlay(overlay_, vw, vh);
    }
    glBindVertexArray(0);
    backStale_ = ahead;
    if (targeted) {
        drawTarget_ = 1 - drawTarget_;
        lastReady_ = true;
    }

    if (!shot.empty()) SaveScreenshot(shot);
    FinishOverlay();
}

void GLRenderer::GatherFrameLights() {
    // Point lights of this frame, shared by every camera.
    frameLights_.clear();
    for (Light* l : Light::allLights())
        if (l->type == LightType::Point && !l->destroyPending() && l->range > 0 && l->intensity > 0)
            frameLights_.push_back(
                {l->transform().position(), l->range, Vector3(l->color) * l->intensity, l, false});
}

void GLRenderer::PrepareViews(const std::vector<Camera*>& cams) {
    views_.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        View& v = views_[i];
        v.camera = cams[i];
        v.draws = cams[i]->hasDepthRange();
        v.cells.clear();
        if (!v.draws) continue;
        v.viewProj = cams[i]->viewProjectionMatrix();
        v.frustum = Frustum::FromMatrix(v.viewProj);
        v.mask = static_cast<uint32_t>(cams[i]->cullingMask);
        FindCells(v);
    }
    // A member that changed is merged out before it could be drawn or seen where it was.
    if (CheckStaticChanges())
        for (View& v : views_) {
            v.cells.clear();
            if (v.draws) FindCells(v);
        }
}

void GLRenderer::FindCells(View& v) { batch_.CellsInView(v.frustum, v.mask, v.cells); }

void GLRenderer::UpdateLoose() {
    if (looseRenderers_ != Renderer::allRenderersVersion() || looseBatch_ != batch_.version()) {
        looseRenderers_ = Renderer::allRenderersVersion();
        looseBatch_ = batch_.version();
        loose_.clear();
        for (Renderer* r : Renderer::allRenderers()) {
            if (batch_.Contains(r)) continue;
            Loose l;
            l.renderer = r;
            l.sprite = dynamic_cast<SpriteRenderer*>(r);
            if (!l.sprite) l.mesh = dynamic_cast<MeshRenderer*>(r);
            loose_.push_back(l);
        }
    }
    // They may move: one box a frame, shared by visibility and every camera.
    for (Loose& l : loose_) l.hasBounds = l.renderer->WorldBounds(l.mn, l.mx);
}

void GLRenderer::MarkVisible() {
    if (staticMarksStale_) {
        for (size_t m = 0; m < batch_.memberCount(); ++m)
            if (Renderer* r = batch_.memberRenderer(m)) r->SetVisible(false);
        staticMarksStale_ = false;
    } else {
        for (uint32_t m : staticVisible_)
            if (Renderer* r = batch_.memberRenderer(m)) r->SetVisible(false);
    }
    for (uint32_t m : staticVisible_) memberMarked_[m] = 0;
    staticVisible_.clear();
    // Members are found through the cells in view: a cell's member box holds every member filed
    // under it, so a member seen by a view is in one of the view's cells (or among the wide ones).
    auto seeMember = [&](const View& v, uint32_t m) {
        if (memberMarked_[m]) return;
        const StaticBatch::MemberInfo& info = batch_.member(m);
        if (!info.hasBounds || !v.InMask(info.layer) || !v.frustum.Intersects(info.boundsMin, info.boundsMax))
            return;
        Renderer* r = batch_.memberRenderer(m);
        if (!r) return;
        memberMarked_[m] = 1;
        r->SetVisible(true);
        staticVisible_.push_back(m);
    };
    for (const View& v : views_) {
        if (!v.draws) continue;
        for (uint32_t c : v.cells)
            for (uint32_t m : batch_.cells()[c].members) seeMember(v, m);
        for (uint32_t m : batch_.wideMembers()) seeMember(v, m);
    }
    for (const Loose& l : loose_) {
        bool seen = false;
        if (l.hasBounds) {
            const int layer = l.renderer->gameObject().layer;
            for (const View& v : views_)
                if (v.draws && v.InMask(layer) && v.frustum.Intersects(l.mn, l.mx)) {
                    seen = true;
                    break;
                }
        }
        l.renderer->SetVisible(seen);
    }
}

void InstallGLRenderer(Engine& engine, Window& window) {
    engine.RemoveSystem<RenderSystem>();
    engine.AddSystem(std::make_unique<GLRenderer>(window));
}

} // namespace engine
