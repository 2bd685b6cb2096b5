#pragma once
// The display settings as the preference store keeps them, checked on the way in, and their hand-over
// to the engine's window loop (App's asks). Read and applied once at start and again by the Display
// page on every change.
#include "engine/core/Screen.h"

#include <algorithm>
#include <array>
#include <string>

/// One full set of display settings.
struct DisplayChoice {
    engine::WindowMode mode = engine::WindowMode::Windowed;
    /// {0, 0}: the size the window opens with.
    engine::Resolution size{};
    bool vsync = true;
    /// Frames per second at most, one of kFrameCaps (0: no cap).
    int frameCap = 0;
    /// Share of the window the 3D view is drawn at, one of kRenderScales (0: the renderer picks).
    float renderScale = 0;
};

/// The frame caps the Display page offers, in its order; 0 is no cap.
inline constexpr std::array<int, 6> kFrameCaps{0, 30, 60, 120, 144, 240};

/// The 3D resolutions the Display page offers, in its order; 0 lets the renderer pick (full size on a
/// graphics card, less on a software rasteriser).
inline constexpr std::array<float, 4> kRenderScales{0.0f, 1.0f, 0.75f, 0.5f};

/// True when `value` is one of `choices`.
template <class Choices, class T> bool Offers(const Choices& choices, const T& value) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}
/// The choice after `value`, back to the first after the last or when `value` is none of them.
/// `choices` must not be empty.
template <class Choices, class T> T NextChoice(const Choices& choices, const T& value) {
    auto at = std::find(choices.begin(), choices.end(), value);
    return (at == choices.end() || at + 1 == choices.end()) ? choices.front() : *(at + 1);
}

/// Reads the stored settings; a value out of range is logged and replaced by its default.
DisplayChoice ReadStoredDisplay();
/// Writes the settings to the store (not yet to disk).
void StoreDisplay(const DisplayChoice& c);
/// Hands the settings to the window loop, which applies what changed before the next frame.
void ApplyDisplay(const DisplayChoice& c);
/// What the engine has now (its asks, as set back after a refusal), as a choice.
DisplayChoice CurrentDisplay();

/// The page's names in the current language: "Windowed" and so on, "1280 × 720", "Off" or "60 FPS".
std::string WindowModeName(engine::WindowMode m);
std::string ResolutionName(engine::Resolution r);
std::string FrameCapName(int cap);
/// "Automatic" or "75%".
std::string RenderScaleName(float scale);
