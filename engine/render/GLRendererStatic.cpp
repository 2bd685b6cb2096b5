// The static batch on the GPU: merged again when it is marked dirty (a scene load, a new cell size, a
// member that changed), uploaded once per merge. Members that change are demoted: drawn one by one
// from then on. Only members of cells in view are checked every frame; the rest are checked in turn,
// a slice a frame, since out of view a stale member shows nothing.
#include "engine/render/GLRenderer.h"
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

namespace engine {
namespace {

// Members out of view checked a frame: a school's are all looked at within a few frames.
constexpr size_t kCheckBudget = 256;

} // namespace

void GLRenderer::UpdateStaticBatch() {
    if (batchDirty_) {
        // Demoted renderers that are gone must not keep their (reusable) address in the set.
        std::unordered_set<const Renderer*> live;
        for (Renderer* r : Renderer::allRenderers())
            if (demoted_.count(r)) live.insert(r);
        demoted_ = std::move(live);
        batch_.Build(demoted_);
        batchDirty_ = false;
        // Members are marked visible only from cells in view: start them all unseen.
        for (size_t m = 0; m < batch_.memberCount(); ++m)
            if (Renderer* r = batch_.memberRenderer(m)) r->SetVisible(false);
        staticVisible_.clear();
        memberMarked_.assign(batch_.memberCount(), 0);
        staticMarksStale_ = false;
    }
    UploadBatch();
}

bool GLRenderer::CheckStaticChanges() {
    if (!batch_.built()) return false;
    std::vector<uint32_t> cells;
    for (const View& v : views_) cells.insert(cells.end(), v.cells.begin(), v.cells.end());
    std::vector<const Renderer*> changed;
    if (!batch_.CheckChanged(cells, kCheckBudget, changed)) return false;
    // Whatever changed once may change again: it is drawn on its own from now on.
    for (const Renderer* r : changed) demoted_.insert(r);
    batchDirty_ = true;
    UpdateStaticBatch();
    return true;
}

void GLRenderer::UploadBatch() {
    if (batchUploaded_ == batch_.version()) return;
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices().size() * sizeof(Vertex3D)),
                 batch_.vertices().data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices().size() * sizeof(uint32_t)),
                 batch_.indices().data(), GL_STATIC_DRAW);
    batchUploaded_ = batch_.version();
}

} // namespace engine
