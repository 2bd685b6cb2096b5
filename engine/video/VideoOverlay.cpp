// Draws camera-overlay videos over the 3D view, under the interface (which draws later).
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/video/VideoPlayer.h"

#include <algorithm>

namespace engine {
namespace {

class VideoOverlaySystem final : public EngineSystem {
public:
    // Runs before UiSystem (100). Both append to the same overlay list, so the interface lands on
    // top of the video.
    int order() const override { return 50; }
    void Render() override {
        if (VideoPlayer::overlayPlayers().empty()) return;
        Engine* e = Engine::Get();
        RenderSystem* rs = e ? e->GetSystem<RenderSystem>() : nullptr;
        if (!rs) return;
        const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
        for (VideoPlayer* p : VideoPlayer::overlayPlayers()) {
            const auto& tex = p->texture();
            // Players without a texture, switched off or in another render mode add nothing, not
            // even the black bars.
            if (!tex || !p->isActiveAndEnabled() || p->renderMode != VideoRenderMode::CameraOverlay) continue;
            // Black bars around the picture, which keeps its own shape.
            rs->overlay().AddQuad(nullptr, {0, 0}, {sw, sh}, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
            // The smaller ratio makes the whole picture fit. A 640 by 480 video on a 1920 by 1080
            // screen gets min(3, 2.25) = 2.25, so it is 1440 by 1080 and leaves 240 pixels of
            // black on each side.
            const float scale = std::min(sw / tex->width(), sh / tex->height());
            const float w = tex->width() * scale, h = tex->height() * scale;
            const Vector2 mn((sw - w) / 2, (sh - h) / 2);
            rs->overlay().AddQuad(tex, mn, mn + Vector2(w, h), {0, 0}, {1, 1}, Color(1, 1, 1, 1));
        }
    }
};

} // namespace

VORTELAK_SYSTEM(VideoOverlaySystem);

} // namespace engine
