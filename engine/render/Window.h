#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context.
#include "engine/core/Screen.h"

#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WindowConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Vortelak";
    bool vsync = true;
    bool hidden = false;
};

class Window {
public:
    /// Opens the window and its GL context; null with `error` filled when there is no display or no
    /// OpenGL 3.3. Do not call twice at once: one window per process.
    static std::unique_ptr<Window> Create(const WindowConfig& c, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles one SDL event: resize (updates Screen), focus (also told to Screen), minimise,
    /// Alt+Enter / F11 (mode), F12 (screenshot), close. Events of other windows are ignored.
    void HandleEvent(const SDL_Event& e);
    bool closeRequested() const { return closeRequested_; }
    /// Asks for the window to close, as the close button does.
    void RequestClose() { closeRequested_ = true; }
    bool focused() const { return focused_; }
    /// True while minimised or with an empty drawable: drawing is skipped.
    bool minimized() const { return minimized_; }

    /// Writes this frame's picture to `path` (PNG) once the renderer has drawn it.
    void RequestScreenshot(const std::string& path) { screenshotPath_ = path; }
    /// The pending screenshot path ("" for none); the renderer takes it after drawing.
    std::string TakeScreenshotRequest() { return std::exchange(screenshotPath_, std::string()); }
    /// Where F12 saves (the loop sets it to Paths::userData).
    std::string screenshotFolder = ".";

    /// Shows the drawn frame. When minimised it only waits a little so the loop does not spin. After
    /// PresentNow in the same frame it does nothing.
    void Present();
    /// Shows the back buffer now, for a renderer that draws the next picture after showing this one;
    /// the frame's Present then does nothing.
    void PresentNow();
    /// Turns waiting for the display's refresh on or off; false (logged) when the driver refuses,
    /// and vsync() then says what the driver does.
    bool SetVSync(bool on);
    bool vsync() const { return vsync_; }
    /// Switches between windowed, borderless (desktop-sized) and exclusive fullscreen; false (logged,
    /// the previous mode kept) when the display refuses.
    bool SetMode(WindowMode m);
    WindowMode mode() const { return mode_; }
    /// Sets the window's size in pixels (1 to 16384 each): the windowed size, and in exclusive
    /// fullscreen the display mode closest to it. False (logged, the old size kept) when refused.
    bool SetSize(int width, int height);
    /// The window's size in screen pixels (not the drawable's).
    Resolution size() const;
    /// The sizes the window's display offers, largest first, without repeats; empty when unknown.
    std::vector<Resolution> DisplaySizes() const;

    /// Drawable size in pixels (may differ from the window size on HiDPI screens).
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    /// Reads the drawable size again and hands it to Screen.
    void RefreshSize();

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }

private:
    Window() = default;
    std::string TimestampedScreenshotPath() const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool minimized_ = false;
    bool presentedEarly_ = false;
    bool vsync_ = true;
    WindowMode mode_ = WindowMode::Windowed;
    int drawW_ = 0, drawH_ = 0;
    std::string screenshotPath_;
};

} // namespace engine
