// The cameras' own target. A software rasteriser pays for every pixel it shades, so where the window
// holds more pixels than it can shade in time the cameras draw into a smaller colour and depth target
// of the same shape, which is then stretched over the window before the interface is drawn over it at
// the window's full size: text and the HUD stay sharp. The window itself has no depth buffer, so at
// scale 1 (on a graphics card, or a small window) the target is the window's size and the stretch is a
// plain copy; only a driver that gives the window a depth buffer anyway is drawn into straight. There
// are two colour targets, so that a frame drawn ahead (see GLRenderer::SetPipelined) can be shown from
// one while the next scene goes into the other.
#include "engine/core/Log.h"
#include "engine/render/GLHelpers.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLShaders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <epoxy/gl.h>

namespace engine {

bool GLRenderer::IsSoftwareRenderer(const char* rendererName) {
    if (!rendererName) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SWR", "Software Rasterizer"})
        if (std::strstr(rendererName, soft)) return true;
    return false;
}

float GLRenderer::AutoRenderScale(bool software, int width, int height) {
    const double pixels = static_cast<double>(width) * height;
    if (!software || pixels <= kSoftwarePixelBudget) return 1.0f;
    // A whole fraction, so each scene pixel covers a square of window pixels and is stretched without
    // blur (and without the cost of filtering).
    for (int k = 2; k <= 4; ++k)
        if (pixels / (k * k) <= kSoftwarePixelBudget) return 1.0f / static_cast<float>(k);
    return kMinRenderScale;
}

bool GLRenderer::IsWholeFraction(float scale) {
    if (!(scale > 0)) return false;
    const float k = 1.0f / scale;
    return std::abs(k - std::round(k)) < 1e-3f;
}

void GLRenderer::SetRenderScale(float scale) {
    requestedScale_ = (std::isfinite(scale) && scale > 0) ? std::clamp(scale, kMinRenderScale, 1.0f) : 0.0f;
}

float GLRenderer::ScaleFor(int vw, int vh) const {
    return requestedScale_ > 0 ? requestedScale_ : AutoRenderScale(software_, vw, vh);
}

bool GLRenderer::PrepareSceneTargets(int vw, int vh, int& sw, int& sh) {
    sw = vw, sh = vh;
    const float s = ScaleFor(vw, vh);
    sceneScale_ = 1.0f;
    // The window is made without a depth buffer (a software driver would hold one the window's size for
    // nothing while the cameras draw smaller), so at scale 1 the cameras still draw into the target.
    if ((s >= 0.999f && windowDepth_) || targetBroken_ || !stretchProg_.id) {
        lastReady_ = false;
        return false;
    }
    const int w = std::max(1, static_cast<int>(std::lround(vw * s)));
    const int h = std::max(1, static_cast<int>(std::lround(vh * s)));
    if (!targetFbo_[0] || w != targetW_ || h != targetH_) {
        lastReady_ = false; // the last picture is of another size
        if (!targetFbo_[0]) {
            glGenFramebuffers(2, targetFbo_);
            glGenTextures(2, targetColor_);
            glGenRenderbuffers(1, &targetDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        // At a whole fraction a scene pixel is a square of window pixels; between them, filtered.
        const GLint filter = IsWholeFraction(s) ? GL_NEAREST : GL_LINEAR;
        GLenum status = GL_FRAMEBUFFER_COMPLETE;
        for (int i = 0; i < 2 && status == GL_FRAMEBUFFER_COMPLETE; ++i) {
            glBindTexture(GL_TEXTURE_2D, targetColor_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            // Clamped: a software sampler wraps a texture of any size the slow way.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // One depth buffer for both: only the scene being drawn uses it.
            glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_[i], 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      targetDepth_);
            status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "The scene target of %d x %d cannot be made (status 0x%x); the cameras draw at the "
                          "window's full size.",
                          w, h, status);
            Log::Warning(line);
            targetBroken_ = true;
            return false;
        }
        targetW_ = w, targetH_ = h;
    }
    sw = w, sh = h;
    sceneScale_ = static_cast<float>(w) / static_cast<float>(vw);
    return true;
}

void GLRenderer::BindSceneTarget(int i) { glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_[i]); }

void GLRenderer::Stretch(int target, int vw, int vh) {
    // A drawn triangle rather than glBlitFramebuffer: a software driver's scaled blit is far slower.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, vw, vh);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(stretchProg_.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targetColor_[target]);
    glUniform1i(stretchProg_.U("uTex"), 0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    current_ = nullptr;
    ++stats_.drawCalls;
}

void GLRenderer::Compose(int target, const DrawList2D& overlay, int vw, int vh) {
    Stretch(target, vw, vh);
    DrawOverlay(overlay, vw, vh);
    glBindVertexArray(0);
}

void GLRenderer::DeleteSceneTarget() {
    if (!targetFbo_[0]) return;
    glDeleteFramebuffers(2, targetFbo_);
    glDeleteTextures(2, targetColor_);
    glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_[0] = targetFbo_[1] = targetColor_[0] = targetColor_[1] = targetDepth_ = 0;
    lastReady_ = false;
}

} // namespace engine
