// Shading state: the per-camera uniforms (view, ambient, sun, fog) given to each program variant once
// per camera, the point lights a camera can see, the nearest of them picked per draw, and the
// program variant for a material (compiled on first use from the defines its bits spell).
#include "engine/core/Engine.h"
#include "engine/render/GLHelpers.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cstring>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <string>

namespace engine {

void GLRenderer::SetCameraUniforms(const Matrix4& vp) {
    ++cameraStamp_;
    camU_ = CameraUniforms{};
    camU_.viewProj = vp;
    camU_.ambient = Vector3(RenderSettings::ambientLight);
    if (Light* sun = Light::mainDirectional()) {
        camU_.dirDir = SafeNormalize(sun->transform().forward());
        camU_.dirColor = Vector3(sun->color) * sun->intensity;
    }
    if (RenderSettings::fog)
        camU_.fogMode = RenderSettings::fogMode == FogMode::Linear        ? 1
                        : RenderSettings::fogMode == FogMode::Exponential ? 2
                                                                          : 3;
    camU_.fogColor = Vector3(RenderSettings::fogColor);
    // Linear fog as slope and offset over the distance, so pixels multiply instead of divide.
    const float fogSpan = std::max(RenderSettings::fogEndDistance - RenderSettings::fogStartDistance, 1e-4f);
    camU_.fogParams =
        Vector3(-1.0f / fogSpan, RenderSettings::fogEndDistance / fogSpan, RenderSettings::fogDensity);
}

void GLRenderer::CullLights(const Frustum& frustum) {
    // A point light reaches nothing past its range, so one whose sphere is out of view lights no pixel
    // on screen; dropping it keeps the per-draw pick proportional to the lights in view.
    cameraLights_.clear();
    for (int i = 0; i < static_cast<int>(frameLights_.size()); ++i) {
        const PointLight& l = frameLights_[i];
        if (frustum.Intersects(l.position - Vector3(l.range), l.position + Vector3(l.range)))
            cameraLights_.push_back(i);
    }
}

int GLRenderer::NearestLights(const Vector3& mn, const Vector3& mx, bool baked, int* out) const {
    struct Pick {
        float d;
        int i;
    };
    Pick picks[kMaxPicks];
    int n = 0;
    for (size_t c = 0; c < cameraLights_.size() && n < kMaxPicks; ++c) {
        const int i = cameraLights_[c];
        if (frameLights_[i].baked != baked) continue;
        const float d = BoxDistance(frameLights_[i].position, mn, mx);
        if (d < frameLights_[i].range) picks[n++] = {d, i};
    }
    std::sort(picks, picks + n, [](const Pick& a, const Pick& b) { return a.d < b.d; });
    for (int k = 0; k < n; ++k) out[k] = picks[k].i;
    return n;
}

int GLRenderer::PackLights(const int* lights, int n, float* pos, float* color, int minBucket) const {
    static_assert(kLightBuckets[kTopLightBucket] == glsl::kMaxPointLights, "the top bucket holds them all");
    n = std::min(n, glsl::kMaxPointLights);
    if (n <= 0) return 0;
    for (int k = 0; k < n; ++k) {
        const PointLight& l = frameLights_[lights[k]];
        pos[k * 4 + 0] = l.position.x;
        pos[k * 4 + 1] = l.position.y;
        pos[k * 4 + 2] = l.position.z;
        pos[k * 4 + 3] = 1.0f / (l.range * l.range);
        color[k * 3 + 0] = l.color.x;
        color[k * 3 + 1] = l.color.y;
        color[k * 3 + 2] = l.color.z;
    }
    int bucket = minBucket;
    while (kLightBuckets[bucket] < n) ++bucket;
    // Unused slots get a light too small to reach anything.
    for (int k = n; k < kLightBuckets[bucket]; ++k) {
        pos[k * 4 + 0] = pos[k * 4 + 1] = pos[k * 4 + 2] = 1e9f;
        pos[k * 4 + 3] = 1e6f;
        color[k * 3 + 0] = color[k * 3 + 1] = color[k * 3 + 2] = 0;
    }
    return bucket + 1;
}

GLRenderer::Program& GLRenderer::UseScene(int bits) {
    auto it = sceneVariants_.find(bits);
    if (it == sceneVariants_.end()) {
        std::string defs = "#version 330 core\n";
        defs += "#define LIT " + std::to_string((bits & kLit) ? 1 : 0) + "\n";
        defs += "#define TEX " + std::to_string((bits & kTex) ? 1 : 0) + "\n";
        defs += "#define CUTOFF " + std::to_string((bits & kCutoff) ? 1 : 0) + "\n";
        defs += "#define TWOSIDED " + std::to_string((bits & kTwoSided) ? 1 : 0) + "\n";
        defs += "#define VCOLOR " + std::to_string((bits & kVertexColor) ? 1 : 0) + "\n";
        defs += "#define SMOOTH " + std::to_string((bits & kSmoothNormals) ? 1 : 0) + "\n";
        const int bucket = (bits >> 12) & 7, vbucket = (bits >> 16) & 7;
        defs += "#define POINTS " + std::to_string(bucket ? kLightBuckets[bucket - 1] : 0) + "\n";
        defs += "#define VPOINTS " + std::to_string(vbucket ? kLightBuckets[vbucket - 1] : 0) + "\n";
        defs += "#define FOG " + std::to_string((bits >> 4) & 3) + "\n";
        defs += "#define VEMIT " + std::to_string((bits & kVertexEmission) ? 1 : 0) + "\n";
        defs += "#define LMAP " + std::to_string((bits & kLightmap) ? 1 : 0) + "\n";
        defs += "#define LMAP_RANGE " + std::to_string(kLightmapRange) + "\n";
        const std::string vs = defs + glsl::kSceneVertex;
        const std::string fs = defs + glsl::kSceneFragment;
        Program p;
        p.id = gl::Link(vs.c_str(), fs.c_str(), "scene");
        it = sceneVariants_.emplace(bits, std::move(p)).first;
        if (it->second.id) {
            glUseProgram(it->second.id);
            glUniform1i(it->second.U("uTex"), 0);
            glUniform1i(it->second.U("uLightmap"), 1);
        }
        current_ = &it->second;
    }
    Program& p = it->second;
    if (current_ != &p) glUseProgram(p.id);
    current_ = &p;
    if (p.id && p.cameraStamp != cameraStamp_) {
        p.cameraStamp = cameraStamp_;
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(camU_.viewProj));
        glUniform3fv(p.U("uAmbient"), 1, glm::value_ptr(camU_.ambient));
        glUniform3fv(p.U("uDirDir"), 1, glm::value_ptr(camU_.dirDir));
        glUniform3fv(p.U("uDirColor"), 1, glm::value_ptr(camU_.dirColor));
        glUniform3fv(p.U("uFogColor"), 1, glm::value_ptr(camU_.fogColor));
        glUniform3fv(p.U("uFogParams"), 1, glm::value_ptr(camU_.fogParams));
    }
    return p;
}

void GLRenderer::PickState(const Material& m, const Vector3& mn, const Vector3& mx, int geometryBits,
                           DrawState& out) const {
    out.material = &m;
    out.lightmapped = (geometryBits & kLightmap) && !m.unlit;
    // Lamps that move or were never baked light every pixel. The baked ones are in the lightmap; what
    // has none (doors, things that move) takes the nearest of them per pixel, where their bright spot
    // shows on a large face, and the rest at its corners: they are many, and far enough to be smooth.
    out.bucket = out.vbucket = 0;
    if (!m.unlit) {
        int pixel[kMaxPicks + kNearLampsPerPixel], baked[kMaxPicks];
        int np = NearestLights(mn, mx, false, pixel);
        const int nb = out.lightmapped ? 0 : NearestLights(mn, mx, true, baked);
        const int nearCount = std::min(nb, kNearLampsPerPixel);
        for (int k = 0; k < nearCount; ++k) pixel[np++] = baked[k];
        out.bucket = PackLights(pixel, np, out.pointPos, out.pointColor);
        // Per vertex, spare slots cost next to nothing: one count there keeps the variants few.
        out.vbucket =
            PackLights(baked + nearCount, nb - nearCount, out.vpointPos, out.vpointColor, kTopLightBucket);
    }
    out.bits = (camU_.fogMode << 4) | (m.unlit ? 0 : kLit) | (m.mainTexture ? kTex : 0) |
               (m.alphaCutoff > 0 ? kCutoff : 0) | (m.doubleSided ? kTwoSided : 0) | (out.bucket << 12) |
               (out.vbucket << 16) | (geometryBits & (kVertexColor | kSmoothNormals | kLightmap));
}

bool GLRenderer::DrawState::SameAs(const DrawState& o) const {
    if (material != o.material || bits != o.bits) return false; // the buckets are in the bits
    const size_t n = bucket ? kLightBuckets[bucket - 1] : 0, vn = vbucket ? kLightBuckets[vbucket - 1] : 0;
    return std::memcmp(pointPos, o.pointPos, n * 4 * sizeof(float)) == 0 &&
           std::memcmp(pointColor, o.pointColor, n * 3 * sizeof(float)) == 0 &&
           std::memcmp(vpointPos, o.vpointPos, vn * 4 * sizeof(float)) == 0 &&
           std::memcmp(vpointColor, o.vpointColor, vn * 3 * sizeof(float)) == 0;
}

void GLRenderer::ApplyState(const DrawState& s) {
    const Material& m = *s.material;
    Program& p = UseScene(s.bits);
    glUniform4fv(p.U("uColor"), 1, glm::value_ptr(m.color));
    glActiveTexture(GL_TEXTURE0);
    if (m.mainTexture)
        TextureName(m.mainTexture);
    else
        glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glUniform4f(p.U("uUVTransform"), m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
    glUniform1f(p.U("uCutoff"), m.alphaCutoff);
    const Vector3 e = m.emissionRgb();
    glUniform3f(p.U("uEmission"), e.x, e.y, e.z);
    if (m.doubleSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);
    if (s.bucket > 0) {
        glUniform4fv(p.U("uPointPos"), kLightBuckets[s.bucket - 1], s.pointPos);
        glUniform3fv(p.U("uPointColor"), kLightBuckets[s.bucket - 1], s.pointColor);
    }
    if (s.vbucket > 0) {
        ++stats_.vertexLitDrawn;
        glUniform4fv(p.U("uVPointPos"), kLightBuckets[s.vbucket - 1], s.vpointPos);
        glUniform3fv(p.U("uVPointColor"), kLightBuckets[s.vbucket - 1], s.vpointColor);
    }
    if (s.lightmapped) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, lightmapTex_);
        glActiveTexture(GL_TEXTURE0);
    }
}

void GLRenderer::SetMaterial(const Material& m, const Vector3& mn, const Vector3& mx, int geometryBits) {
    PickState(m, mn, mx, geometryBits, scratchState_);
    ApplyState(scratchState_);
}

} // namespace engine
