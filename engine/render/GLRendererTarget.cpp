// The cameras' own target. A software rasteriser pays for every pixel it shades, so where the window
// holds more pixels than it can shade in time the cameras draw into a smaller colour and depth target
// of the same shape, which is then stretched over the window (filtered) before the interface is drawn
// over it at the window's full size: text and the HUD stay sharp. The window itself has no depth
// buffer, so at scale 1 (on a graphics card, or a small window) the target is the window's size and the
// stretch is a plain copy; only a driver that gives the window a depth buffer anyway is drawn into
// straight.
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

bool GLRenderer::BeginSceneTarget(int vw, int vh, int& sw, int& sh) {
    sw = vw, sh = vh;
    const float s = ScaleFor(vw, vh);
    sceneScale_ = 1.0f;
    // The window is made without a depth buffer (a software driver would hold one the window's size for
    // nothing while the cameras draw smaller), so at scale 1 the cameras still draw into the target.
    if ((s >= 0.999f && windowDepth_) || targetBroken_ || !stretchProg_.id) return false;
    const int w = std::max(1, static_cast<int>(std::lround(vw * s)));
    const int h = std::max(1, static_cast<int>(std::lround(vh * s)));
    if (!targetFbo_ || w != targetW_ || h != targetH_) {
        if (!targetFbo_) {
            glGenFramebuffers(1, &targetFbo_);
            glGenTextures(1, &targetColor_);
            glGenRenderbuffers(1, &targetDepth_);
        }
        glBindTexture(GL_TEXTURE_2D, targetColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // At a whole fraction a scene pixel is a square of window pixels; between them, filtered.
        const GLint filter = IsWholeFraction(s) ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Clamped: a software sampler wraps a texture of any size the slow way.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColor_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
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
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    sw = w, sh = h;
    sceneScale_ = static_cast<float>(w) / static_cast<float>(vw);
    return true;
}

void GLRenderer::EndSceneTarget(int vw, int vh) {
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
    glBindTexture(GL_TEXTURE_2D, targetColor_);
    glUniform1i(stretchProg_.U("uTex"), 0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    current_ = nullptr;
    ++stats_.drawCalls;
}

void GLRenderer::DeleteSceneTarget() {
    if (!targetFbo_) return;
    glDeleteFramebuffers(1, &targetFbo_);
    glDeleteTextures(1, &targetColor_);
    glDeleteRenderbuffers(1, &targetDepth_);
    targetFbo_ = targetColor_ = targetDepth_ = 0;
}

} // namespace engine
