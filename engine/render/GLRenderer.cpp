#include "engine/render/GLRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GLShaders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <epoxy/gl.h>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <stb/stb_image_write.h>

namespace engine {
namespace {

uint32_t Compile(GLenum type, const char* src, std::string& error) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

uint32_t Link(const char* vs, const char* fs, const char* what) {
    std::string error;
    const GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    const GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        Log::Error(std::string("GL shader ") + what + " does not compile: " + error);
        if (v) glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("GL shader ") + what + " does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetupVertex3D() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                          reinterpret_cast<void*>(offsetof(Vertex3D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                          reinterpret_cast<void*>(offsetof(Vertex3D, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                          reinterpret_cast<void*>(offsetof(Vertex3D, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex3D),
                          reinterpret_cast<void*>(offsetof(Vertex3D, color)));
}

} // namespace

int GLRenderer::Program::U(const char* n) {
    auto it = uniforms.find(n);
    if (it != uniforms.end()) return it->second;
    const int loc = glGetUniformLocation(id, n);
    uniforms.emplace(n, loc);
    return loc;
}

GLRenderer::GLRenderer(Window& window) : window_(window) {
    // The most common variant, compiled now so that a broken driver shows at once.
    const bool sceneOk = UseScene(kLit | kTex | kVertexColor | kSmoothNormals).id != 0;
    skyProg_.id = Link(glsl::kSkyVertex, glsl::kSkyFragment, "sky");
    overlayProg_.id = Link(glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay");
    ok_ = sceneOk && skyProg_.id && overlayProg_.id;
    if (!ok_) Log::Error("The GL renderer cannot draw (shaders failed); the screen stays black.");

    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    SetupVertex3D();

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));

    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    glGenBuffers(1, &batchUv2Vbo_);
    glGenTextures(1, &lightmapTex_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    SetupVertex3D();
    glBindVertexArray(0);

    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    window_.RefreshSize();
}

GLRenderer::~GLRenderer() {
    // Textures and meshes outlive this context: forget their GL names so a new renderer uploads again.
    for (auto& [ptr, e] : textures_) {
        if (auto t = e.owner.lock()) t->glName = 0, t->glVersion = 0;
        glDeleteTextures(1, &e.name);
    }
    for (auto& [ptr, e] : meshes_) {
        if (auto m = e.owner.lock()) m->glVao = m->glVbo = m->glIbo = 0, m->glVersion = 0;
        glDeleteVertexArrays(1, &e.vao);
        glDeleteBuffers(1, &e.vbo);
        glDeleteBuffers(1, &e.ibo);
    }
    glDeleteTextures(1, &lightmapTex_);
    glDeleteBuffers(1, &batchUv2Vbo_);
    const GLuint vaos[] = {skyVao_, streamVao_, overlayVao_, batchVao_};
    glDeleteVertexArrays(4, vaos);
    const GLuint bufs[] = {streamVbo_, streamIbo_, overlayVbo_, overlayIbo_, batchVbo_, batchIbo_};
    glDeleteBuffers(6, bufs);
    glDeleteTextures(1, &whiteTex_);
    for (auto& [k, p] : sceneVariants_) glDeleteProgram(p.id);
    glDeleteProgram(skyProg_.id);
    glDeleteProgram(overlayProg_.id);
}

void GLRenderer::SceneLoaded(Scene& scene) {
    RenderSystem::SceneLoaded(scene);
    demoted_.clear();
    demotedLights_.clear(); // the merge below bakes again
    batchDirty_ = true;
}

uint32_t GLRenderer::TextureName(const std::shared_ptr<Texture>& t) {
    if (!t || t->width() <= 0 || t->height() <= 0) return whiteTex_;
    auto it = textures_.find(t.get());
    if (it != textures_.end() && it->second.owner.expired()) {
        // A texture that died and whose address came back: its old name is of no use.
        glDeleteTextures(1, &it->second.name);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) {
        TexEntry e;
        e.owner = t;
        glGenTextures(1, &e.name);
        it = textures_.emplace(t.get(), e).first;
        t->glName = e.name;
        t->glVersion = 0;
    }
    glBindTexture(GL_TEXTURE_2D, it->second.name);
    if (t->glVersion != t->version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (t->pointFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        } else {
            glGenerateMipmap(GL_TEXTURE_2D);
            // Trilinear filtering costs a software rasteriser a lot; one mip level per pixel looks the same
            // here.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        t->glName = it->second.name;
        t->glVersion = t->version();
    }
    return it->second.name;
}

bool GLRenderer::BindMesh(const std::shared_ptr<Mesh>& m) {
    if (!m || m->indices.empty()) return false;
    auto it = meshes_.find(m.get());
    if (it != meshes_.end() && it->second.owner.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes_.erase(it);
        it = meshes_.end();
    }
    if (it == meshes_.end()) {
        MeshEntry e;
        e.owner = m;
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        SetupVertex3D();
        it = meshes_.emplace(m.get(), e).first;
        m->glVersion = 0;
    }
    const MeshEntry& e = it->second;
    glBindVertexArray(e.vao);
    if (m->glVersion != m->version()) {
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(Vertex3D)),
                     m->vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)),
                     m->indices.data(), GL_STATIC_DRAW);
        m->glVao = e.vao;
        m->glVbo = e.vbo;
        m->glIbo = e.ibo;
        m->glVersion = m->version();
    }
    return true;
}

void GLRenderer::SweepExpired() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GLRenderer::UpdateStaticBatch() {
    if (batch_.built() && !batchDirty_) {
        std::vector<const Renderer*> changed;
        if (batch_.CheckChanged(changed)) {
            // Whatever changed once may change again: it is drawn on its own from now on.
            for (const Renderer* r : changed) demoted_.insert(r);
            batchDirty_ = true;
        }
    }
    if (batchDirty_) {
        // Demoted renderers that are gone must not keep their (reusable) address in the set.
        std::unordered_set<const Renderer*> live;
        for (Renderer* r : Renderer::allRenderers())
            if (demoted_.count(r)) live.insert(r);
        demoted_ = std::move(live);
        batch_.Build(demoted_);
        batchDirty_ = false;
    }
    if (batchUploaded_ != batch_.version()) {
        glBindVertexArray(batchVao_);
        glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices().size() * sizeof(Vertex3D)),
                     batch_.vertices().data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(batch_.indices().size() * sizeof(uint32_t)),
                     batch_.indices().data(), GL_STATIC_DRAW);
        batchUploaded_ = batch_.version();
    }
}

void GLRenderer::UpdateLightmap() {
    // The static lights of this frame: on static objects, never seen changing.
    std::vector<StaticLight> current;
    if (lightmapsEnabled_)
        for (const PointLight& l : frameLights_)
            if (l.source->gameObject().isStatic && !demotedLights_.count(l.source))
                current.push_back({l.source, {l.position, l.range, l.color}});
    auto byLight = [](const StaticLight& a, const StaticLight& b) { return a.light < b.light; };
    std::sort(current.begin(), current.end(), byLight);
    auto same = [](const StaticLight& a, const StaticLight& b) {
        return a.light == b.light && a.value.position == b.value.position && a.value.range == b.value.range &&
               a.value.color == b.value.color;
    };
    const bool lightsChanged =
        !std::equal(current.begin(), current.end(), bakedLights_.begin(), bakedLights_.end(), same);
    if (lightsChanged && !lightmapDirty_ && lightmapBatchVersion_ == batch_.version()) {
        // A baked light moved, changed or went out: whatever changed once may change again, so it is
        // lit per pixel from now on. Lights that only arrived are baked with the rest.
        for (const StaticLight& old : bakedLights_) {
            auto it = std::lower_bound(current.begin(), current.end(), old, byLight);
            if (it == current.end() || it->light != old.light || !same(*it, old))
                demotedLights_.insert(old.light);
        }
        current.erase(std::remove_if(current.begin(), current.end(),
                                     [&](const StaticLight& s) { return demotedLights_.count(s.light) > 0; }),
                      current.end());
    }
    if (lightsChanged || lightmapDirty_ || lightmapBatchVersion_ != batch_.version()) {
        lightmapDirty_ = false;
        lightmapBatchVersion_ = batch_.version();
        bakedLights_ = current;
        groupLightmapped_.assign(batch_.groups().size(), 0);
        lightmap_.Clear();
        glBindVertexArray(batchVao_);
        glDisableVertexAttribArray(4);
        if (!bakedLights_.empty()) {
            const auto t0 = std::chrono::steady_clock::now();
            Lightmap::Ranges ranges;
            std::vector<int> rangeGroup;
            const auto& groups = batch_.groups();
            for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
                const Material& m = *groups[g].material;
                // Baked light has one side and one normal a triangle.
                if (m.unlit || m.doubleSided || !groups[g].flatNormals) continue;
                ranges.emplace_back(groups[g].firstIndex, groups[g].indexCount);
                rangeGroup.push_back(g);
            }
            std::vector<BakedLight> lights;
            for (const StaticLight& s : bakedLights_) lights.push_back(s.value);
            if (lightmap_.Bake(batch_.vertices(), batch_.indices(), ranges, lights, lightmapSettings_)) {
                for (size_t r = 0; r < ranges.size(); ++r)
                    if (lightmap_.baked(r)) groupLightmapped_[rangeGroup[r]] = 1;
                glBindBuffer(GL_ARRAY_BUFFER, batchUv2Vbo_);
                glBufferData(GL_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(lightmap_.uv().size() * sizeof(Vector2)),
                             lightmap_.uv().data(), GL_STATIC_DRAW);
                glEnableVertexAttribArray(4);
                glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
                glBindTexture(GL_TEXTURE_2D, lightmapTex_);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, lightmap_.width(), lightmap_.height(), 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, lightmap_.pixels().data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
                ++bakeCount_;
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                char line[200];
                std::snprintf(line, sizeof line,
                              "Lightmap: %zu static lights baked into %d x %d texels (%.2f units a texel) in "
                              "%.0f ms",
                              bakedLights_.size(), lightmap_.width(), lightmap_.height(),
                              lightmap_.texelSize(), ms);
                Log::Info(line);
            } else {
                bakedLights_.clear(); // nothing took the light: every lamp stays per pixel
            }
        }
        glBindVertexArray(0);
    }
    // Only lights in a bake that took are skipped by lightmapped groups.
    if (!bakedLights_.empty())
        for (PointLight& l : frameLights_) {
            StaticLight key{l.source, {}};
            auto it = std::lower_bound(bakedLights_.begin(), bakedLights_.end(), key, byLight);
            l.baked = it != bakedLights_.end() && it->light == l.source;
        }
}

int GLRenderer::SelectLights(const Vector3& mn, const Vector3& mx, bool skipBaked) {
    struct Pick {
        float d;
        int i;
    };
    Pick picks[64];
    int n = 0;
    for (int i = 0; i < static_cast<int>(frameLights_.size()) && n < 64; ++i) {
        if (skipBaked && frameLights_[i].baked) continue;
        const float d = BoxDistance(frameLights_[i].position, mn, mx);
        if (d < frameLights_[i].range) picks[n++] = {d, i};
    }
    std::sort(picks, picks + n, [](const Pick& a, const Pick& b) { return a.d < b.d; });
    n = std::min(n, glsl::kMaxPointLights);
    for (int k = 0; k < n; ++k) {
        const PointLight& l = frameLights_[picks[k].i];
        pointPos_[k * 4 + 0] = l.position.x;
        pointPos_[k * 4 + 1] = l.position.y;
        pointPos_[k * 4 + 2] = l.position.z;
        pointPos_[k * 4 + 3] = 1.0f / (l.range * l.range);
        pointColor_[k * 3 + 0] = l.color.x;
        pointColor_[k * 3 + 1] = l.color.y;
        pointColor_[k * 3 + 2] = l.color.z;
    }
    pointCount_ = n;
    return n;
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
        const int bucket = (bits >> 12) & 7;
        defs += "#define POINTS " + std::to_string(bucket ? kLightBuckets[bucket - 1] : 0) + "\n";
        defs += "#define FOG " + std::to_string((bits >> 4) & 3) + "\n";
        defs += "#define VEMIT " + std::to_string((bits & kVertexEmission) ? 1 : 0) + "\n";
        defs += "#define LMAP " + std::to_string((bits & kLightmap) ? 1 : 0) + "\n";
        defs += "#define LMAP_RANGE " + std::to_string(kLightmapRange) + "\n";
        const std::string vs = defs + glsl::kSceneVertex;
        const std::string fs = defs + glsl::kSceneFragment;
        Program p;
        p.id = Link(vs.c_str(), fs.c_str(), "scene");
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

void GLRenderer::SetMaterial(const Material& m, const Vector3& mn, const Vector3& mx, int geometryBits) {
    const bool lightmapped = (geometryBits & kLightmap) && !m.unlit;
    const int n = m.unlit ? 0 : SelectLights(mn, mx, lightmapped);
    int bucket = 0, slots = 0;
    if (n > 0)
        while (kLightBuckets[bucket] < n) ++bucket;
    if (n > 0) slots = kLightBuckets[bucket++];
    // Unused slots get a light too small to reach anything.
    for (int k = n; k < slots; ++k) {
        pointPos_[k * 4 + 0] = pointPos_[k * 4 + 1] = pointPos_[k * 4 + 2] = 1e9f;
        pointPos_[k * 4 + 3] = 1e6f;
        pointColor_[k * 3 + 0] = pointColor_[k * 3 + 1] = pointColor_[k * 3 + 2] = 0;
    }
    const int bits = (camU_.fogMode << 4) | (m.unlit ? 0 : kLit) | (m.mainTexture ? kTex : 0) |
                     (m.alphaCutoff > 0 ? kCutoff : 0) | (m.doubleSided ? kTwoSided : 0) | (bucket << 12) |
                     (geometryBits & (kVertexColor | kSmoothNormals | kLightmap));
    Program& p = UseScene(bits);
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
    if (slots > 0) {
        glUniform4fv(p.U("uPointPos"), slots, pointPos_);
        glUniform3fv(p.U("uPointColor"), slots, pointColor_);
    }
    if (lightmapped) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, lightmapTex_);
        glActiveTexture(GL_TEXTURE0);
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

void GLRenderer::DrawStream(const std::vector<Vertex3D>& v, const std::vector<uint32_t>& idx,
                            const std::vector<std::pair<std::shared_ptr<Texture>, uint32_t>>& runs) {
    if (idx.empty()) return;
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex3D)), v.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STREAM_DRAW);
    uint32_t first = 0;
    for (auto& [tex, count] : runs) {
        glActiveTexture(GL_TEXTURE0);
        TextureName(tex);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        ++stats_.drawCalls;
        first += count;
    }
}

void GLRenderer::DrawCamera(Camera& cam, int vw, int vh) {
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
    if (sky && sky->mainTexture) {
        DrawSky(cam);
        current_ = nullptr;
    }
    ++stats_.camerasDrawn;
    if (!cam.hasDepthRange()) return;

    const Matrix4 vp = cam.viewProjectionMatrix();
    const Frustum frustum = Frustum::FromMatrix(vp);
    const Vector3 camPos = cam.transform().position();
    const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
    auto inMask = [&](int layer) { return (mask & (1u << (layer & 31))) != 0; };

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

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    // Solid things near to far, so hidden pixels are rejected before shading.
    struct Item {
        float dist;
        int group;        // static group, or -1
        MeshRenderer* mr; // dynamic mesh renderer
        size_t slot;
        Vector3 mn, mx;
    };
    std::vector<Item> solid, clear;
    const auto& groups = batch_.groups();
    for (int g = 0; g < static_cast<int>(groups.size()); ++g) {
        const auto& grp = groups[g];
        if (!inMask(grp.layer) || !frustum.Intersects(grp.boundsMin, grp.boundsMax)) continue;
        solid.push_back(
            {BoxDistance(camPos, grp.boundsMin, grp.boundsMax), g, nullptr, 0, grp.boundsMin, grp.boundsMax});
    }
    std::vector<SpriteRenderer*> sprites;
    for (Renderer* r : Renderer::allRenderers()) {
        if (r->destroyPending() || !inMask(r->gameObject().layer)) continue;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
            Vector3 mn, mx;
            if (sr->WorldBounds(mn, mx) && frustum.Intersects(mn, mx)) sprites.push_back(sr);
            continue;
        }
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || batch_.Contains(mr)) continue;
        Vector3 mn, mx;
        if (!mr->WorldBounds(mn, mx) || !frustum.Intersects(mn, mx)) continue;
        const float d = BoxDistance(camPos, mn, mx);
        for (size_t s = 0; s < mr->sharedMaterials.size(); ++s) {
            const auto& m = mr->sharedMaterials[s];
            if (!m) continue;
            (m->transparent ? clear : solid).push_back({d, -1, mr, s, mn, mx});
        }
    }
    std::sort(solid.begin(), solid.end(), [](const Item& a, const Item& b) { return a.dist < b.dist; });
    std::sort(clear.begin(), clear.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });

    const glm::mat3 identity3(1);
    auto drawItem = [&](const Item& it) {
        if (it.group >= 0) {
            const auto& grp = groups[it.group];
            const bool baked =
                it.group < static_cast<int>(groupLightmapped_.size()) && groupLightmapped_[it.group];
            SetMaterial(*grp.material, grp.boundsMin, grp.boundsMax,
                        (grp.whiteColors ? 0 : kVertexColor) | (grp.flatNormals ? 0 : kSmoothNormals) |
                            (baked ? kLightmap : 0));
            if (baked) ++stats_.lightmappedDrawn;
            glUniformMatrix4fv(current_->U("uModel"), 1, GL_FALSE, glm::value_ptr(Matrix4(1)));
            glUniformMatrix3fv(current_->U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(identity3));
            glFrontFace(GL_CCW);
            glBindVertexArray(batchVao_);
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(grp.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<uintptr_t>(grp.firstIndex) * sizeof(uint32_t)));
            ++stats_.drawCalls;
            ++stats_.staticGroupsDrawn;
            return;
        }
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
    };
    for (const Item& it : solid) drawItem(it);
    glFrontFace(GL_CCW);

    // Sprites far to near, unlit, blended, writing depth where they are solid enough.
    std::vector<Vertex3D> sv;
    std::vector<uint32_t> si;
    std::vector<std::pair<std::shared_ptr<Texture>, uint32_t>> runs;
    auto push = [&](const std::shared_ptr<Texture>& tex, const Vector3 p[4], const Vector2 uv[4],
                    const Color& c, const Vector3& emission) {
        const uint32_t base = static_cast<uint32_t>(sv.size());
        for (int k = 0; k < 4; ++k) sv.push_back(Vertex3D{p[k], emission, uv[k], c});
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) si.push_back(base + k);
        if (!runs.empty() && runs.back().first == tex)
            runs.back().second += 6;
        else
            runs.emplace_back(tex, 6);
    };
    auto beginUnlit = [&](float cutoff, bool emission) {
        Program& p = UseScene((camU_.fogMode << 4) | kTex | kVertexColor | (cutoff > 0 ? kCutoff : 0) |
                              (emission ? kVertexEmission : 0));
        glUniform4f(p.U("uColor"), 1, 1, 1, 1);
        glUniform4f(p.U("uUVTransform"), 1, 1, 0, 0);
        glUniform1f(p.U("uCutoff"), cutoff);
        glUniform3f(p.U("uEmission"), 0, 0, 0);
        glUniformMatrix4fv(p.U("uModel"), 1, GL_FALSE, glm::value_ptr(Matrix4(1)));
        glUniformMatrix3fv(p.U("uNormalMat"), 1, GL_FALSE, glm::value_ptr(identity3));
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    };
    if (!sprites.empty()) {
        bool anyEmission = false;
        std::vector<std::pair<float, SpriteRenderer*>> order;
        for (SpriteRenderer* s : sprites)
            order.emplace_back(glm::length(s->transform().position() - camPos), s);
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [d, s] : order) {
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
            if (const auto& m = s->sharedMaterial()) {
                tint *= m->color;
                emission = m->emissionRgb();
                anyEmission = anyEmission || m->emission;
            }
            push(s->sprite->texture, w, uv, tint, emission);
            ++stats_.spritesDrawn;
        }
        beginUnlit(0.02f, anyEmission);
        DrawStream(sv, si, runs);
    }

    // Transparent meshes far to near, without writing depth.
    if (!clear.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item& it : clear) drawItem(it);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CCW);
    }

    // Particles: camera-facing puffs.
    sv.clear();
    si.clear();
    runs.clear();
    const Vector3 right = cam.transform().right(), up = cam.transform().up();
    std::vector<std::pair<float, std::pair<const ParticleSystem*, size_t>>> puffs;
    for (ParticleSystem* ps : ParticleSystem::allSystems()) {
        if (ps->destroyPending() || !inMask(ps->gameObject().layer)) continue;
        for (size_t k = 0; k < ps->particles().size(); ++k)
            puffs.push_back({glm::length(ps->particles()[k].position - camPos), {ps, k}});
    }
    if (!puffs.empty()) {
        std::sort(puffs.begin(), puffs.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (auto& [d, ref] : puffs) {
            const ParticleSystem& ps = *ref.first;
            const auto& p = ps.particles()[ref.second];
            const float h = ps.SizeOf(p) * 0.5f;
            const Vector3 w[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                                  p.position + right * h + up * h, p.position - right * h + up * h};
            const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            push(ps.texture ? ps.texture : ParticleSystem::DefaultPuff(), w, uv, ps.ColorOf(p), Vector3(0));
            ++stats_.particlesDrawn;
        }
        beginUnlit(0.0f, false);
        glDepthMask(GL_FALSE);
        DrawStream(sv, si, runs);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_BLEND);
}

void GLRenderer::DrawOverlay(int vw, int vh) {
    const DrawList2D& dl = overlay_;
    if (dl.commands.empty() || dl.indices.empty()) return;
    glViewport(0, 0, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProg_.id);
    glUniform2f(overlayProg_.U("uScreen"), static_cast<float>(vw), static_cast<float>(vh));
    glUniform1i(overlayProg_.U("uTex"), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl.vertices.size() * sizeof(Vertex2D)),
                 dl.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl.indices.size() * sizeof(uint32_t)),
                 dl.indices.data(), GL_STREAM_DRAW);
    for (const DrawCmd2D& c : dl.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > dl.indices.size()) continue;
        if (c.clip.z >= 0 && c.clip.w >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.clip.x, c.clip.y, c.clip.z, c.clip.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        TextureName(c.texture);
        glUniform1i(overlayProg_.U("uHasTex"), c.texture ? 1 : 0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void GLRenderer::Render() {
    stats_ = RenderStats{};
    const std::vector<Camera*> cams = CamerasByDepth();
    UpdateVisibility(cams);
    window_.RefreshSize();
    const int vw = window_.drawableWidth(), vh = window_.drawableHeight();
    if (!ok_ || window_.minimized() || vw <= 0 || vh <= 0) {
        FinishOverlay();
        return;
    }
    if (++frame_ % 120 == 0) SweepExpired();

    // Point lights of this frame, shared by every camera.
    frameLights_.clear();
    for (Light* l : Light::allLights())
        if (l->type == LightType::Point && !l->destroyPending() && l->range > 0 && l->intensity > 0)
            frameLights_.push_back(
                {l->transform().position(), l->range, Vector3(l->color) * l->intensity, l, false});

    UpdateStaticBatch();
    UpdateLightmap();

    glViewport(0, 0, vw, vh);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    current_ = nullptr;
    for (Camera* c : cams) {
        current_ = nullptr;
        DrawCamera(*c, vw, vh);
    }
    DrawOverlay(vw, vh);
    glBindVertexArray(0);

    const std::string shot = window_.TakeScreenshotRequest();
    if (!shot.empty()) SaveScreenshot(shot);
    FinishOverlay();
}

bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = window_.drawableWidth();
    height = window_.drawableHeight();
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + (height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // the window has no use for alpha
    return true;
}

bool GLRenderer::SaveScreenshot(const std::string& path) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) {
        Log::Error("Screenshot " + path + " skipped: the window has no picture (minimised?).");
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("Cannot write the screenshot " + path + ": check that the folder exists and is writable.");
        return false;
    }
    Log::Info("Screenshot saved: " + path);
    return true;
}

void InstallGLRenderer(Engine& engine, Window& window) {
    engine.RemoveSystem<RenderSystem>();
    engine.AddSystem(std::make_unique<GLRenderer>(window));
}

} // namespace engine
