#pragma once
// What a window really shows, read back from the X server (not from GL): for tests of when a frame
// reaches the screen.
#include <SDL2/SDL.h>

namespace testsupport {

struct ShownRgb {
    int r = -1, g = -1, b = -1;
};

/// The pixel at (x, y) of `window` as the X server holds it, y from the top; all -1 when the window
/// is not an X11 one or cannot be read.
ShownRgb ShownPixel(SDL_Window* window, int x, int y);

} // namespace testsupport
