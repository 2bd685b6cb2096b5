#pragma once
namespace engine {

/// How the game's window covers the display.
enum class WindowMode { Windowed, Borderless, Fullscreen };

/// A size in whole pixels.
struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

/// The drawable's size in whole pixels (set by the window, or by hand when headless), and whether the
/// window has the keyboard focus.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Sets the size; the window calls it on every resize, headless runs once at start.
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

    /// True while the window has the focus (always true headless unless a test says otherwise).
    static bool focused() { return focused_; }
    /// How many times the focus has been lost since start; a behaviour that remembers the count sees
    /// every loss, even one regained within the same frame.
    static int focusLosses() { return focusLosses_; }
    /// The window calls this on every focus change; a loss counts once.
    static void SetFocused(bool f) {
        if (focused_ && !f) ++focusLosses_;
        focused_ = f;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline bool focused_ = true;
    static inline int focusLosses_ = 0;
};

} // namespace engine
