// Sprites and particles: quads gathered into one stream buffer per kind, in runs of one texture, and
// drawn unlit and blended after the solid things. Sprites go far to near and write depth where they
// are solid enough; particles face the camera and write no depth. A particle system whose box is out
// of view is skipped before its particles are touched.
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

// Sprites and particles share one path: each pass empties quads_, pushes world-space quads far to
// near, has BeginUnlit choose the program and blend state, then has DrawStream upload and draw
// them. DrawStream sets no program or blending itself, so BeginUnlit must come first. The order of
// pushing is the order of blending, and nothing after Push reorders it.
void GLRenderer::QuadStream::Push(const std::shared_ptr<Texture>& tex, const Vector3 p[4],
                                  const Vector2 uv[4], const Color& c, const Vector3& emission) {
    // Taken before the vertices go in: with 8 already stored, the new quad's indices are 8, 9, 10,
    // 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    // The emission travels in the vertex's normal slot, which unlit quads have no other use for.
    for (int k = 0; k < 4; ++k) vertices.push_back(Vertex3D{p[k], emission, uv[k], c});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    // Only the last run may grow. Textures A, A, B, A give runs of 12, 6 and 6 indices; joining
    // the last A to the first would break the far-to-near order.
    if (!runs.empty() && runs.back().first == tex)
        runs.back().second += 6;
    else
        runs.emplace_back(tex, 6);
}

void GLRenderer::QuadStream::Clear() {
    vertices.clear();
    indices.clear();
    runs.clear();
}

void GLRenderer::BeginUnlit(float cutoff, bool emission) {
    static const glm::mat3 identity3(1);
    Program& p = UseScene((camU_.fogMode << 4) | kTex | kVertexColor | (cutoff > 0 ? kCutoff : 0) |
                          (emission ? kVertexEmission : 0));
    // Uniforms keep their values between draws, so they are set to neutral here; colour, emission
    // and world position are already in the vertices.
    glUniform4f(p.U("uColor"), 1, 1, 1, 1);
    glUniform4f(p.U("uUVTransform"), 1, 1, 0, 0);
    glUniform1f(p.U("uCutoff"), cutoff);
    glUniform3f(p.U("uEmission"), 0, 0, 0);
    glUniformMatrix4fv(p.U("uModel"), 1, GL_FALSE, glm::value_ptr(Matrix4(1)));
    glUniformMatrix3fv(p.U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(identity3));
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLRenderer::DrawSprites(const Vector3& camPos) {
    if (sprites_.empty()) return;
    quads_.Clear();
    bool anyEmission = false;
    spriteOrder_.clear();
    for (SpriteRenderer* s : sprites_)
        spriteOrder_.emplace_back(glm::length(s->transform().position() - camPos), s);
    // Stable, so sprites at equal distance keep their gathered order from frame to frame.
    std::stable_sort(spriteOrder_.begin(), spriteOrder_.end(),
                     [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, s] : spriteOrder_) {
        Vector3 c[4];
        if (!s->LocalCorners(c)) continue;
        const Matrix4 m = s->transform().localToWorldMatrix();
        Vector3 w[4];
        for (int k = 0; k < 4; ++k) w[k] = Vector3(m * Vector4(c[k], 1));
        const Vector4 r = s->sprite->uvRect();
        const Vector2 uv[4] = {{r.x, r.w}, {r.z, r.w}, {r.z, r.y}, {r.x, r.y}};
        // A sprite's material (if it has one) tints it and may make it glow.
        Color tint = s->color;
        Vector3 emission(0);
        if (const auto& mat = s->sharedMaterial()) {
            tint *= mat->color;
            emission = mat->emissionRgb();
            // One glowing sprite switches the whole stream to the emission variant; sprites
            // without a material carry zero and gain nothing.
            anyEmission = anyEmission || mat->emission;
        }
        quads_.Push(s->sprite->texture, w, uv, tint, emission);
        ++stats_.spritesDrawn;
    }
    BeginUnlit(0.02f, anyEmission);
    DrawStream(quads_);
}

void GLRenderer::DrawParticles(const View& view) {
    const Camera& cam = *view.camera;
    const Vector3 camPos = cam.transform().position();
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    puffs_.clear();
    for (ParticleSystem* ps : ParticleSystem::allSystems()) {
        if (ps->destroyPending() || !view.InMask(ps->gameObject().layer)) continue;
        Vector3 mn, mx;
        if (!ps->WorldBounds(mn, mx) || !view.frustum.Intersects(mn, mx)) continue;
        // Particles of all visible systems go into one list, so overlapping systems blend in the
        // right order.
        for (size_t k = 0; k < ps->particles().size(); ++k)
            puffs_.push_back({glm::length(ps->particles()[k].position - camPos), {ps, k}});
    }
    if (puffs_.empty()) return;
    quads_.Clear();
    std::sort(puffs_.begin(), puffs_.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, ref] : puffs_) {
        const ParticleSystem& ps = *ref.first;
        const auto& p = ps.particles()[ref.second];
        // Half the size, as corners are offset from the centre: size 2 gives h = 1 and a quad 2
        // wide.
        const float h = ps.SizeOf(p) * 0.5f;
        const Vector3 w[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                              p.position + right * h + up * h, p.position - right * h + up * h};
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        quads_.Push(ps.texture ? ps.texture : ParticleSystem::DefaultPuff(), w, uv, ps.ColorOf(p),
                    Vector3(0));
        ++stats_.particlesDrawn;
    }
    BeginUnlit(0.0f, false);
    glDepthMask(GL_FALSE);
    DrawStream(quads_);
    // Turned on again because DrawSprites relies on depth writes without setting them.
    glDepthMask(GL_TRUE);
}

void GLRenderer::DrawStream(const QuadStream& q) {
    if (q.indices.empty()) return;
    // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so only the
    // latter is bound by hand.
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.vertices.size() * sizeof(Vertex3D)),
                 q.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(q.indices.size() * sizeof(uint32_t)),
                 q.indices.data(), GL_STREAM_DRAW);
    uint32_t first = 0;
    for (auto& [tex, count] : q.runs) {
        glActiveTexture(GL_TEXTURE0);
        TextureName(tex);
        // The offset is in bytes: after a run of 12 indices the next starts at 12 * 4 = 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        first += count;
    }
}

} // namespace engine
