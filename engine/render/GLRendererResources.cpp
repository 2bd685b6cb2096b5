// GL objects of the renderer: the fixed buffers and programs made at start, and the textures and
// meshes uploaded on first use and again when their version changes. Names whose owner died are swept
// every two seconds, or at once when the owner's address comes back.
#include "engine/core/Log.h"
#include "engine/render/GLHelpers.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLShaders.h"
#include "engine/render/MipChain.h"
#include "engine/render/PixelPack.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <cstddef>
#include <epoxy/gl.h>
#include <string>

namespace engine {
namespace gl {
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

} // namespace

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
    // Mesa keeps its compiler's built-in functions (about 5 MB) as long as the context lives unless
    // told to let go; programs are few and made on first use, so the compiler is released after each
    // one and made again (a few ms) for the next.
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler();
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

} // namespace gl

int GLRenderer::Program::U(const char* n) {
    auto it = uniforms.find(n);
    if (it != uniforms.end()) return it->second;
    const int loc = glGetUniformLocation(id, n);
    uniforms.emplace(n, loc);
    return loc;
}

GLRenderer::GLRenderer(Window& window) : window_(window) {
    // The most common scene variant is compiled now so that a broken driver shows at once, then let go:
    // a software driver holds about 1 MB for each program, and scenes make the variants they draw with.
    constexpr int kCheckBits = kLit | kTex | kVertexColor | kSmoothNormals;
    const bool sceneOk = UseScene(kCheckBits).id != 0;
    glUseProgram(0);
    glDeleteProgram(sceneVariants_[kCheckBits].id);
    sceneVariants_.clear();
    current_ = nullptr;
    overlayProg_.id = gl::Link(glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay");
    ok_ = sceneOk && overlayProg_.id;
    stretchProg_.id = gl::Link(glsl::kStretchVertex, glsl::kStretchFragment, "stretch");
    software_ = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    windowDepth_ = WindowHasDepth();
    if (!ok_) Log::Error("The GL renderer cannot draw (shaders failed); the screen stays black.");

    glGenVertexArrays(1, &skyVao_);
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glGenBuffers(1, &streamIbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
    gl::SetupVertex3D();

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
    gl::SetupVertex3D();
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
    DeleteSceneTarget();
    const GLuint vaos[] = {skyVao_, streamVao_, overlayVao_, batchVao_};
    glDeleteVertexArrays(4, vaos);
    const GLuint bufs[] = {streamVbo_, streamIbo_, overlayVbo_, overlayIbo_, batchVbo_, batchIbo_};
    glDeleteBuffers(6, bufs);
    glDeleteTextures(1, &whiteTex_);
    for (auto& [k, p] : sceneVariants_) glDeleteProgram(p.id);
    glDeleteProgram(skyProg_.id);
    glDeleteProgram(overlayProg_.id);
    glDeleteProgram(stretchProg_.id);
}

bool GLRenderer::WindowHasDepth() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &type);
    while (glGetError() != GL_NO_ERROR) {
    }
    return type != GL_NONE;
}

uint32_t GLRenderer::SkyProgram() {
    // Only a sky picture needs it, and most scenes have none.
    if (!skyProg_.id && !skyFailed_) {
        skyProg_.id = gl::Link(glsl::kSkyVertex, glsl::kSkyFragment, "sky");
        skyFailed_ = skyProg_.id == 0;
        if (skyFailed_)
            Log::Error("The sky picture cannot be drawn (its shader failed); the sky shows its colour.");
    }
    return skyProg_.id;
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
    TexEntry& e = it->second;
    glBindTexture(GL_TEXTURE_2D, e.name);
    const bool upload = t->glVersion != t->version();
    if (upload) {
        const std::vector<uint8_t>& px = t->pixels();
        const size_t count = static_cast<size_t>(t->width()) * t->height();
        const bool whole = px.size() == count * 4;
        // A compact texture with any transparency keeps its alpha.
        const bool compact = whole && t->compact && AllOpaque(px.data(), count);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        auto put = [&](int l, int w, int h, const uint8_t* data) {
            if (compact) {
                const std::vector<uint16_t> packed = PackRgb565(data, static_cast<size_t>(w) * h);
                glTexImage2D(GL_TEXTURE_2D, l, GL_RGB565, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                             packed.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
            }
        };
        put(0, t->width(), t->height(), whole ? px.data() : nullptr);
        e.mipmapped = false;
        if (whole && !t->pointFilter) {
            // The mip chain from the CPU: the driver's own glGenerateMipmap draws each level.
            std::vector<uint8_t> level;
            const uint8_t* src = px.data();
            int w = t->width(), h = t->height();
            for (int l = 1; w > 1 || h > 1; ++l) {
                int nw = 0, nh = 0;
                level = HalveRgba(src, w, h, nw, nh);
                w = nw, h = nh;
                put(l, w, h, level.data());
                src = level.data();
            }
            e.mipmapped = true;
        }
    }
    // Wrap and filter follow the texture's flags even when they change after the upload.
    if (upload || e.repeat != t->repeat) {
        const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        e.repeat = t->repeat;
    }
    if (upload || e.pointFilter != t->pointFilter) {
        if (t->pointFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        } else {
            if (!e.mipmapped) glGenerateMipmap(GL_TEXTURE_2D);
            e.mipmapped = true;
            // Trilinear filtering costs a software rasteriser a lot; one mip level per pixel looks the same
            // here.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        e.pointFilter = t->pointFilter;
    }
    if (upload) {
        t->glName = e.name;
        t->glVersion = t->version();
        // The driver holds its own copy now; a file's pixels can be read again if ever needed.
        t->ReleasePixels();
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
        gl::SetupVertex3D();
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

} // namespace engine
