// The screen after the cameras: the overlay (interface triangles in pixels, with scissor clips), and
// reading the drawn frame back for screenshots and tests.
#include "engine/core/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <filesystem>
#include <stb/stb_image_write.h>

namespace engine {

// Uploads the interface's triangles once and draws them command by command over the finished
// scene, and copies the window's back buffer into memory for a PNG. A screenshot goes through
// ReadPixels, which may first run Compose, and so DrawOverlay, to bring the back buffer up to
// date. Positions and clips are in pixels counted from the bottom left.
void GLRenderer::DrawOverlay(const DrawList2D& dl, int vw, int vh) {
    if (dl.commands.empty() || dl.indices.empty()) return;
    glViewport(0, 0, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 *
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // This bypasses current_. Within Compose, Stretch has already cleared it, so the next UseScene
    // binds its program again.
    glUseProgram(overlayProg_.id);
    glUniform2f(overlayProg_.U("uScreen"), static_cast<float>(vw), static_cast<float>(vh));
    glUniform1i(overlayProg_.U("uTex"), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl.vertices.size() * sizeof(Vertex2D)),
                 dl.vertices.data(), GL_STREAM_DRAW);
    // The index buffer binding belongs to the vertex array, so overlayVao_ must be bound before
    // this upload.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dl.indices.size() * sizeof(uint32_t)),
                 dl.indices.data(), GL_STREAM_DRAW);
    for (const DrawCmd2D& c : dl.commands) {
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > dl.indices.size()) continue;
        // A negative width or height means no clip; a zero one still clips, and hides the whole
        // command.
        if (c.clip.z >= 0 && c.clip.w >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(c.clip.x, c.clip.y, c.clip.z, c.clip.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        TextureName(c.texture);
        glUniform1i(overlayProg_.U("uHasTex"), c.texture ? 1 : 0);
        // The last argument is a byte offset into the index buffer: firstIndex 6 gives 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    // The last command's clip would otherwise cut later clears and draws.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

bool GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = window_.drawableWidth();
    height = window_.drawableHeight();
    // On failure rgba is left untouched, though width and height are already overwritten.
    if (width <= 0 || height <= 0) return false;
    if (backStale_) {
        // The last frame was drawn ahead: the window still shows the one before. Its scene and
        // interface are the last ones now.
        Compose(1 - drawTarget_, lastOverlay_, width, height);
        backStale_ = false;
    }
    std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL_BACK exists only on the window's framebuffer, so framebuffer 0 must be bound; Stretch
    // leaves it bound.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first, so rows are flipped: at height 3, output row 0 comes from
    // raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + (height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // the window has no use for alpha
    return true;
}

bool GLRenderer::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, w, h)) {
        Log::Error("Screenshot " + path + " skipped: the window has no picture (minimised?).");
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. An error in ec is not checked here; a folder that
    // is still missing makes the PNG write below fail, and that is logged.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("Cannot write the screenshot " + path + ": check that the folder exists and is writable.");
        return false;
    }
    Log::Info("Screenshot saved: " + path);
    return true;
}

} // namespace engine
