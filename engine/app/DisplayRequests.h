#pragma once
// Carries the game's display asks (App's window mode, size, vertical sync and render scale) over to the
// window and its renderer: the loop calls ApplyDisplayRequests once a frame, and only asks that changed
// since the last call reach them. A refused ask is logged by the window and App is set back to what the
// window has, so the options show what is true.
#include "engine/core/Screen.h"

namespace engine {

class GLRenderer;
class Window;

/// What the window was last given.
struct DisplayApplied {
    WindowMode mode = WindowMode::Windowed;
    Resolution size{};
    int vSyncCount = -1;
    float renderScale = -1;
};

/// Reads the window's state into `applied` and App (the current size, the display's sizes, and the
/// vertical sync the window opened with) without changing the window; call once after opening it.
void ReadDisplayState(const Window& window, DisplayApplied& applied);
/// Applies the asks that differ from `applied`: the mode first, then the size, then vertical sync.
/// A mode switched by the window itself (F11, Alt+Enter) becomes App's ask. With a renderer, App's
/// render scale reaches it too.
void ApplyDisplayRequests(Window& window, DisplayApplied& applied, GLRenderer* renderer = nullptr);

} // namespace engine
