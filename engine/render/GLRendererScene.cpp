// One camera's pass: clear (or the sky picture), then solid things near to far (static groups of the
// cells in view and dynamic mesh slots, sorted together so hidden pixels are rejected before
// shading), sprites, transparent meshes far to near, and particles. Only the batch cells found in view
// before the frame are opened; other renderers are tested by the box worked out once per frame.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

void GLRenderer::DrawCamera(const View& view, int vw, int vh) {
    Camera& cam = *view.camera;
    ClearCamera(cam, vw, vh);
    ++stats_.camerasDrawn;
    if (!view.draws) return;

    SetCameraUniforms(view.viewProj);
    CullLights(view.frustum);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    GatherItems(view);
    DrawStaticRuns();
    for (const Item& it : solid_)
        if (it.group < 0) DrawMeshSlot(it);
    glFrontFace(GL_CCW);
    DrawSprites(cam.transform().position());
    DrawTransparent();
    DrawParticles(view);
    glDisable(GL_BLEND);
}

void GLRenderer::ClearCamera(const Camera& cam, int vw, int vh) {
    glViewport(0, 0, vw, vh);
    glDepthMask(GL_TRUE);
    const bool skyClear = cam.clearFlags == CameraClearFlags::Skybox;
    const Material* sky = skyClear ? RenderSettings::skybox.get() : nullptr;
    if (skyClear || cam.clearFlags == CameraClearFlags::SolidColor) {
        // A plain sky colour is only a clear; a sky picture needs the full-screen pass.
        const Color c = sky ? sky->color : cam.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (sky && sky->mainTexture && SkyProgram()) {
        DrawSky(cam);
        current_ = nullptr;
    }
}

void GLRenderer::DrawSky(const Camera& cam) {
    const Material& sky = *RenderSettings::skybox;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(skyProg_.id);
    // A usable depth range even when the far plane is closed: only directions matter here.
    Matrix4 proj =
        glm::perspective(Clamp(cam.fieldOfView, 0.01f, 179.0f) * kDeg2Rad, cam.aspect(), 0.1f, 10.0f);
    const Matrix4 inv = glm::inverse(proj * cam.viewMatrix());
    glUniformMatrix4fv(skyProg_.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform4fv(skyProg_.U("uColor"), 1, glm::value_ptr(sky.color));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(skyProg_.U("uTex"), 0);
    if (sky.mainTexture) {
        TextureName(sky.mainTexture);
        glUniform1i(skyProg_.U("uHasTex"), 1);
    } else {
        glBindTexture(GL_TEXTURE_2D, whiteTex_);
        glUniform1i(skyProg_.U("uHasTex"), 0);
    }
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GLRenderer::GatherItems(const View& view) {
    const Vector3 camPos = view.camera->transform().position();
    solid_.clear();
    clear_.clear();
    sprites_.clear();
    const auto& groups = batch_.groups();
    for (uint32_t c : view.cells) {
        const StaticBatch::Cell& cell = batch_.cells()[c];
        if (cell.groups.empty()) continue;
        ++stats_.staticCellsVisited;
        for (uint32_t g : cell.groups) {
            const auto& grp = groups[g];
            if (!view.InMask(grp.layer) || !view.frustum.Intersects(grp.boundsMin, grp.boundsMax)) continue;
            solid_.push_back({BoxDistance(camPos, grp.boundsMin, grp.boundsMax), static_cast<int>(g), nullptr,
                              0, grp.boundsMin, grp.boundsMax});
        }
    }
    for (const Loose& l : loose_) {
        Renderer* r = l.renderer;
        if (!l.hasBounds || r->destroyPending() || !view.InMask(r->gameObject().layer) ||
            !view.frustum.Intersects(l.mn, l.mx))
            continue;
        if (l.sprite) {
            sprites_.push_back(l.sprite);
            continue;
        }
        if (!l.mesh) continue;
        const float d = BoxDistance(camPos, l.mn, l.mx);
        for (size_t s = 0; s < l.mesh->sharedMaterials.size(); ++s) {
            const auto& m = l.mesh->sharedMaterials[s];
            if (!m) continue;
            (m->transparent ? clear_ : solid_).push_back({d, -1, l.mesh, s, l.mn, l.mx});
        }
    }
    // Solid things near to far; among equals static groups first, in batch order, so that the order
    // does not hang on the order the cells were found in.
    std::sort(solid_.begin(), solid_.end(), [](const Item& a, const Item& b) {
        if (a.dist != b.dist) return a.dist < b.dist;
        return static_cast<unsigned>(a.group) < static_cast<unsigned>(b.group);
    });
    std::sort(clear_.begin(), clear_.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });
}

void GLRenderer::DrawStaticRuns() {
    // Static groups that share a program, material and lamps go in one call: a software driver pays
    // for every call it is handed, much as for the triangles in it. Each run keeps its groups near to
    // far, and the runs go in the order of their nearest group.
    static const glm::mat3 identity3(1);
    const auto& groups = batch_.groups();
    size_t used = 0;
    for (const Item& it : solid_) {
        if (it.group < 0) continue;
        const auto& grp = groups[it.group];
        const bool baked =
            it.group < static_cast<int>(groupLightmapped_.size()) && groupLightmapped_[it.group];
        PickState(*grp.material, grp.boundsMin, grp.boundsMax,
                  (grp.whiteColors ? 0 : kVertexColor) | (grp.flatNormals ? 0 : kSmoothNormals) |
                      (baked ? kLightmap : 0),
                  scratchState_);
        size_t r = 0;
        while (r < used && !runs_[r].state.SameAs(scratchState_)) ++r;
        if (r == used) {
            if (runs_.size() == used) runs_.emplace_back();
            runs_[used].state = scratchState_;
            runs_[used].counts.clear();
            runs_[used].offsets.clear();
            ++used;
        }
        runs_[r].counts.push_back(static_cast<int32_t>(grp.indexCount));
        runs_[r].offsets.push_back(
            reinterpret_cast<const void*>(static_cast<uintptr_t>(grp.firstIndex) * sizeof(uint32_t)));
        if (baked) ++stats_.lightmappedDrawn;
        ++stats_.staticGroupsDrawn;
        stats_.staticTriangles += static_cast<int>(grp.indexCount / 3);
    }
    if (used == 0) return;
    glFrontFace(GL_CCW);
    glBindVertexArray(batchVao_);
    for (size_t r = 0; r < used; ++r) {
        const StaticRun& run = runs_[r];
        ApplyState(run.state);
        glUniformMatrix4fv(current_->U("uModel"), 1, GL_FALSE, glm::value_ptr(Matrix4(1)));
        glUniformMatrix3fv(current_->U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(identity3));
        glMultiDrawElements(GL_TRIANGLES, run.counts.data(), GL_UNSIGNED_INT, run.offsets.data(),
                            static_cast<GLsizei>(run.counts.size()));
        ++stats_.drawCalls;
    }
}

void GLRenderer::DrawMeshSlot(const Item& it) {
    const auto& mesh = it.mr->mesh();
    if (!BindMesh(mesh)) return;
    SetMaterial(*it.mr->sharedMaterials[it.slot], it.mn, it.mx, kVertexColor | kSmoothNormals);
    const Matrix4 model = it.mr->transform().localToWorldMatrix();
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(current_->U("uModel"), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(current_->U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(nm));
    glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CW : GL_CCW);
    const SubMesh sm = mesh->submesh(it.slot);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
    ++stats_.dynamicDrawn;
}

void GLRenderer::DrawTransparent() {
    // Far to near, without writing depth.
    if (clear_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& it : clear_) DrawMeshSlot(it);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
}

} // namespace engine
