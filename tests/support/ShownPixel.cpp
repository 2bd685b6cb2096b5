/*
 * Asks the X server for a one-pixel image of an SDL window and scales each colour channel to
 * 0–255.
 */
#include "tests/support/ShownPixel.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

ShownRgb ShownPixel(SDL_Window* window, int x, int y) {
    SDL_SysWMinfo wm;
    // SDL reads this version before filling the struct, so it has to be set first.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return {};
    XImage* img = XGetImage(wm.info.x11.display, wm.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return {};
    const unsigned long p = XGetPixel(img, 0, 0);
    // A 24-bit visual: red, green and blue a byte each, as their masks say.
    auto channel = [p](unsigned long mask) {
        // A zero mask has no low bit, so the shift loop below would never end.
        if (!mask) return 0;
        unsigned long m = mask, v = p & mask;
        while (!(m & 1)) m >>= 1, v >>= 1;
        return static_cast<int>(v * 255 / m);
    };
    const ShownRgb c{channel(img->red_mask), channel(img->green_mask), channel(img->blue_mask)};
    XDestroyImage(img);
    return c;
}

} // namespace testsupport
