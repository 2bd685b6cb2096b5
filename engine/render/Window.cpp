/*
 * Opens an SDL window with an OpenGL 3.3 core context and looks after its size, mode, vertical
 * sync and presentation. Create has to succeed first, since the other methods work on the window
 * it made. Window events and mode or size changes lead to RefreshSize, which passes the drawable
 * size on to Screen. HandleEvent only records a wish to close and leaves acting on it to others.
 * Present ends a frame with a swap, unless PresentNow has already shown it or the window is
 * minimised.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <epoxy/gl.h>
#include <utility>

namespace engine {

// Returns null with the reason in `error` when any step fails. The order is fixed: SDL reads the
// GL attributes while making the window and the context, so they are set before both.
std::unique_ptr<Window> Window::Create(const WindowConfig& c, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("Cannot open a window (no display?): ") + SDL_GetError() +
                ". Run with --headless, or under xvfb-run.";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the cameras draw into the renderer's own target, the window only gets colour.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (c.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    // Each side falls back on its own: a width of 0 with a height of 600 opens 1280 x 600.
    w->window_ = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  c.width > 0 ? c.width : 1280, c.height > 0 ? c.height : 720, flags);
    if (!w->window_) {
        error = std::string("Cannot create the window: ") + SDL_GetError() +
                ". Check the display, or run with --headless.";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("This computer offers no OpenGL 3.3 core context: ") + SDL_GetError() +
                ". Update the graphics driver (Mesa's llvmpipe works), or run with --headless.";
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // epoxy reports ten times the major version plus the minor one, so 3.3 is 33 and 4.6 is 46. It
    // asks the current context, which is why SDL_GL_MakeCurrent comes first.
    if (epoxy_gl_version() < 33) {
        error = "The OpenGL context is older than 3.3 (" + std::to_string(epoxy_gl_version()) +
                "); update the graphics driver, or run with --headless.";
        return nullptr; // the destructor frees window and context
    }
    // The swap interval belongs to the current context, so this has to wait until there is one. A
    // refusal is logged inside and does not stop the window from opening.
    w->SetVSync(c.vsync);
    // Gives Screen the real size before the first frame, without waiting for a window event.
    w->RefreshSize();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              (renderer ? renderer : "?"));
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
    // Counts pixels, not window units: on a display scaled by two, a window of 800 x 600 has a
    // drawable of 1600 x 1200.
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    const Uint32 f = SDL_GetWindowFlags(window_);
    minimized_ = (f & SDL_WINDOW_MINIMIZED) != 0 || drawW_ <= 0 || drawH_ <= 0;
    // A minimised window keeps its last size for the game's sums.
    if (!minimized_) Screen::SetSize(drawW_, drawH_);
}

// Returns whether the driver now does what was asked, while vsync_ holds what it really does. An
// interval of -1 is adaptive: a frame that comes late is swapped at once instead of waiting for
// the next refresh.
bool Window::SetVSync(bool on) {
    // Adaptive sync first, plain vsync when the driver has no adaptive mode.
    const bool set = on ? (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0)
                        : SDL_GL_SetSwapInterval(0) == 0;
    if (set) {
        vsync_ = on;
        return true;
    }
    // A driver without swap control keeps its own pacing: say what it does, not what was asked.
    const std::string why = SDL_GetError();
    // Any interval but 0 counts as on, the adaptive -1 included. If the driver already does what
    // was asked, the failed call does not matter and no warning is logged.
    vsync_ = SDL_GL_GetSwapInterval() != 0;
    if (vsync_ == on) return true;
    Log::Warning(std::string("Cannot turn vertical sync ") + (on ? "on" : "off") + ": " + why +
                 (on ? "; frames are not paced by the display (a frame cap still works)."
                     : "; the driver keeps it on (its own settings may force it)."));
    return false;
}

bool Window::SetMode(WindowMode m) {
    // Zero is SDL's flag for a normal window, so Windowed needs no line of its own.
    Uint32 flag = 0;
    if (m == WindowMode::Borderless) flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (m == WindowMode::Fullscreen) flag = SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window_, flag) != 0) {
        Log::Warning(std::string("Cannot switch the window mode: ") + SDL_GetError() +
                     "; the previous mode is kept.");
        return false;
    }
    // Set after SDL has agreed, so a failed switch leaves mode_ matching the window. The size is
    // refreshed at once because a new mode usually changes it.
    mode_ = m;
    RefreshSize();
    return true;
}

bool Window::SetSize(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::Warning("Cannot size the window to " + std::to_string(width) + "x" + std::to_string(height) +
                     ": each side must be 1 to 16384 pixels; the old size is kept.");
        return false;
    }
    // In exclusive fullscreen the display's mode sets the resolution, so a mode is chosen first
    // and a failure leaves before the window is touched. Format and refresh rate stay zero in
    // `want`, which lets SDL choose them. The mode found may be larger than asked, as SDL looks
    // for the closest one that is big enough.
    if (mode_ == WindowMode::Fullscreen) {
        SDL_DisplayMode want{};
        want.w = width;
        want.h = height;
        SDL_DisplayMode got{};
        const int display = SDL_GetWindowDisplayIndex(window_);
        // A negative display index means SDL could not tell where the window is; the first display
        // is used then, and in DisplaySizes too.
        if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got) ||
            SDL_SetWindowDisplayMode(window_, &got) != 0) {
            Log::Warning("The display offers no mode of " + std::to_string(width) + "x" +
                         std::to_string(height) + " (" + SDL_GetError() + "); the old size is kept.");
            return false;
        }
    }
    SDL_SetWindowSize(window_, width, height);
    // Resizing keeps the top left corner in place, so a window that grew could reach off the
    // screen; centring it again prevents that.
    if (mode_ == WindowMode::Windowed)
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    RefreshSize();
    return true;
}

// In window units, the same as SetSize takes; on a scaled display this differs from the drawable
// size in RefreshSize.
Resolution Window::size() const {
    Resolution r;
    SDL_GetWindowSize(window_, &r.width, &r.height);
    return r;
}

std::vector<Resolution> Window::DisplaySizes() const {
    std::vector<Resolution> out;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Negative on failure, in which case the loop does not run and the list comes back empty.
    const int n = SDL_GetNumDisplayModes(display < 0 ? 0 : display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display < 0 ? 0 : display, i, &m) != 0) continue;
        const Resolution r{m.w, m.h};
        // SDL lists one entry per refresh rate and pixel format; the game only picks sizes.
        if (r.width > 0 && r.height > 0 && std::find(out.begin(), out.end(), r) == out.end())
            out.push_back(r);
    }
    return out;
}

std::string Window::TimestampedScreenshotPath() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The milliseconds within the second keep two shots taken in the same second apart.
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    // tm counts years from 1900 and months from 0, hence the sums. Every field is padded with
    // zeros, so 7 ms prints as 007 and the names sort by local time. With a four-digit year the
    // name takes 34 characters, well within the buffer.
    std::snprintf(buf, sizeof buf, "screenshot-%04d%02d%02d-%02d%02d%02d-%03d.png", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    // An empty folder setting means the current directory. The folder is not created here.
    return (screenshotFolder.empty() ? std::string(".") : screenshotFolder) + "/" + buf;
}

void Window::HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        closeRequested_ = true;
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        // Events of other windows in the same process must not close or resize this one.
        if (e.window.windowID != SDL_GetWindowID(window_)) return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            Screen::SetFocused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            Screen::SetFocused(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // Sets just the flag, so Screen keeps the last real size until the window is back.
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // Reads the state afresh from SDL, so getting several of these events for one change
            // does no harm. This is also where minimized_ is cleared after a restore, and where a
            // move to a display of another scale is picked up.
            RefreshSize();
            break;
        default:
            break;
        }
        return;
    }
    // Key repeats are ignored, or holding F11 would flip the mode over and over.
    if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            // From either fullscreen mode the key leads back to a window; from a window it leads
            // to borderless.
            SetMode(mode_ == WindowMode::Windowed ? WindowMode::Borderless : WindowMode::Windowed);
        } else if (k == SDLK_F12) {
            RequestScreenshot(TimestampedScreenshotPath());
        }
    }
}

void Window::PresentNow() {
    SDL_GL_SwapWindow(window_);
    // Tells the next Present that this frame has been shown, so it isn't swapped twice.
    presentedEarly_ = true;
}

void Window::Present() {
    // Reads and clears the flag in one step, so one PresentNow cancels one Present and the frame
    // after it is swapped as usual.
    if (std::exchange(presentedEarly_, false)) return;
    // With no swap there is no vertical sync to wait for; the pause of 16 ms holds the loop to
    // about 60 rounds a second instead of letting it spin.
    if (minimized_) {
        // Nothing was drawn; swapping a hidden surface may block or waste time.
        SDL_Delay(16);
        return;
    }
    SDL_GL_SwapWindow(window_);
}

} // namespace engine
