#pragma once
namespace engine {

/// The drawable's size in whole pixels (set by the window, or by hand when headless).
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Sets the size; the window calls it on every resize, headless runs once at start.
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

} // namespace engine
