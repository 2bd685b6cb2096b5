/*
 * Carries the display settings between the preference store, the engine and the page's labels,
 * with DisplayChoice as the common form. Reading from the store checks each setting on its own, so
 * one bad value falls back to its default while the others are kept. Storing and applying are
 * separate steps: StoreDisplay touches the preferences alone, ApplyDisplay the App fields alone.
 * CurrentDisplay goes the other way and builds a choice from those fields, which is what the page
 * steps from.
 */
#include "src/menus/DisplaySettings.h"

#include "engine/app/App.h"
#include "engine/app/Prefs.h"
#include "engine/core/Log.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "src/menus/MenuText.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Upper limit for a stored width or height, in pixels; anything larger is refused when the
// settings are read.
constexpr int kMaxSide = 16384;
} // namespace

DisplayChoice ReadStoredDisplay() {
    DisplayChoice c;
    const int mode = Prefs::GetInt(PrefKeys::WindowMode, 0);
    if (mode >= 0 && mode <= 2) {
        c.mode = static_cast<WindowMode>(mode);
    } else {
        Log::Warning("WindowMode in the preferences is " + std::to_string(mode) +
                     ", not 0, 1 or 2; the window opens windowed (pick a mode on the Display page).");
    }
    const int w = Prefs::GetInt(PrefKeys::ResolutionWidth, 0);
    const int h = Prefs::GetInt(PrefKeys::ResolutionHeight, 0);
    // Both sides must be usable together. 0 by 0 means nothing was stored and passes silently,
    // while 1280 by 0 is logged; either way the size stays {0, 0}.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        c.size = {w, h};
    } else if (w != 0 || h != 0) {
        Log::Warning("The window size in the preferences (" + std::to_string(w) + "x" + std::to_string(h) +
                     ") is not usable; the window opens at its default size (pick one on the Display page).");
    }
    c.vsync = Prefs::GetInt(PrefKeys::VSync, 1) != 0;
    const int cap = Prefs::GetInt(PrefKeys::FrameCap, 0);
    if (Offers(kFrameCaps, cap)) {
        c.frameCap = cap;
    } else {
        Log::Warning("FrameCap in the preferences is " + std::to_string(cap) +
                     ", not one the Display page offers; frames are not capped.");
    }
    const float scale = Prefs::GetFloat(PrefKeys::RenderScale, 0);
    // The comparison is exact, with no tolerance: 0.75 is accepted, 0.8 is logged and leaves 0.
    // The offered shares are all exact in binary floating point.
    if (Offers(kRenderScales, scale)) {
        c.renderScale = scale;
    } else {
        Log::Warning("RenderScale in the preferences is " + std::to_string(scale) +
                     ", not one the Display page offers; the renderer picks the 3D resolution.");
    }
    return c;
}

void StoreDisplay(const DisplayChoice& c) {
    Prefs::SetInt(PrefKeys::WindowMode, static_cast<int>(c.mode));
    Prefs::SetInt(PrefKeys::ResolutionWidth, c.size.width);
    Prefs::SetInt(PrefKeys::ResolutionHeight, c.size.height);
    Prefs::SetInt(PrefKeys::VSync, c.vsync ? 1 : 0);
    Prefs::SetInt(PrefKeys::FrameCap, c.frameCap);
    Prefs::SetFloat(PrefKeys::RenderScale, c.renderScale);
}

void ApplyDisplay(const DisplayChoice& c) {
    App::windowMode = c.mode;
    // A choice without a size leaves the size asked for earlier in place, rather than asking for a
    // window of zero.
    if (c.size.width > 0 && c.size.height > 0) App::windowSize = c.size;
    App::vSyncCount = c.vsync ? 1 : 0;
    App::targetFrameRate = c.frameCap;
    App::renderScale = c.renderScale;
}

DisplayChoice CurrentDisplay() {
    DisplayChoice c;
    c.mode = App::windowMode;
    // The size asked for comes first, then the one the window reports.
    c.size = App::windowSize.width > 0 ? App::windowSize : App::currentWindowSize;
    // Before the window loop has said (or without one) the screen's size is the best answer.
    if (c.size.width <= 0) c.size = {Screen::width(), Screen::height()};
    c.vsync = App::vSyncCount > 0;
    // A cap or scale set elsewhere to something not offered reads as 0, so labels and stepping
    // start from a value in the lists.
    c.frameCap = Offers(kFrameCaps, App::targetFrameRate) ? App::targetFrameRate : 0;
    c.renderScale = Offers(kRenderScales, App::renderScale) ? App::renderScale : 0;
    return c;
}

std::string WindowModeName(WindowMode m) {
    switch (m) {
    case WindowMode::Borderless:
        return Strings::Get("display.borderless");
    case WindowMode::Fullscreen:
        return Strings::Get("display.fullscreen");
    case WindowMode::Windowed:
        break;
    }
    // Reached for Windowed and for any value outside the three modes.
    return Strings::Get("display.windowed");
}

std::string ResolutionName(Resolution r) {
    if (r.width <= 0 || r.height <= 0) return "-";
    return std::to_string(r.width) + " × " + std::to_string(r.height);
}

std::string FrameCapName(int cap) {
    return cap <= 0 ? Strings::Get("display.off") : FilledText("display.fps", {{"n", std::to_string(cap)}});
}

std::string RenderScaleName(float scale) {
    if (scale <= 0) return Strings::Get("options.sizeAuto");
    // Rounded before the cast, which would otherwise cut a product just under a whole number down
    // by one percent; 0.75 gives "75%".
    return std::to_string(static_cast<int>(std::lround(scale * 100))) + "%";
}
