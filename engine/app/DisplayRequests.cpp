#include "engine/app/DisplayRequests.h"

#include "engine/app/App.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Window.h"

namespace engine {

void ReadDisplayState(const Window& window, DisplayApplied& applied) {
    applied.mode = window.mode();
    applied.size = window.size();
    applied.vSyncCount = window.vsync() ? 1 : 0;
    // The window opened with App's vertical sync; what the driver made of it is the ask from here.
    App::vSyncCount = applied.vSyncCount;
    App::currentWindowSize = applied.size;
    App::displaySizes = window.DisplaySizes();
}

void ApplyDisplayRequests(Window& window, DisplayApplied& applied, GLRenderer* renderer) {
    // The keys F11 and Alt+Enter switch the mode inside the window; that switch is the player's
    // newest ask.
    if (window.mode() != applied.mode) {
        applied.mode = window.mode();
        App::windowMode = applied.mode;
    }
    if (App::windowMode != applied.mode) {
        if (!window.SetMode(App::windowMode)) App::windowMode = window.mode();
        applied.mode = window.mode();
    }
    const Resolution asked = App::windowSize;
    if (asked.width > 0 && asked.height > 0 && !(asked == applied.size)) {
        if (window.SetSize(asked.width, asked.height)) {
            applied.size = asked;
        } else {
            App::windowSize = applied.size;
        }
    }
    const int vsync = App::vSyncCount > 0 ? 1 : 0;
    if (vsync != applied.vSyncCount) {
        if (!window.SetVSync(vsync == 1)) App::vSyncCount = window.vsync() ? 1 : 0;
        applied.vSyncCount = window.vsync() ? 1 : 0;
    }
    if (renderer && App::renderScale != applied.renderScale) {
        applied.renderScale = App::renderScale;
        renderer->SetRenderScale(applied.renderScale);
    }
    App::currentWindowSize = window.size();
}

} // namespace engine
