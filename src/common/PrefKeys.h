#pragma once
// Every key the game keeps in the preference store, with its type and its value when absent, and the
// values of the mode and style keys. Scene-named keys of the unlock toggles are not listed here.
#include <array>
#include <string_view>

namespace PrefKeys {

inline constexpr const char* CurrentMode = "CurrentMode";
inline constexpr const char* CurrentStyle = "CurrentStyle";
inline constexpr const char* FreeRun = "FreeRun";
inline constexpr const char* GameBeaten = "GameBeaten";
inline constexpr const char* ClassicWon = "ClassicWon";
inline constexpr const char* ClassicSecret = "ClassicSecret";
inline constexpr const char* NullDefeated = "NullDefeated";
inline constexpr const char* BossUnlocked = "BossUnlocked";
inline constexpr const char* BossFightUnlocked = "BossFightUnlocked";
inline constexpr const char* HighBooks = "HighBooks";
inline constexpr const char* CurrentBooks = "CurrentBooks";
inline constexpr const char* OptionsSet = "OptionsSet";
inline constexpr const char* MouseSensitivity = "MouseSensitivity";
inline constexpr const char* Rumble = "Rumble";
inline constexpr const char* AnalogMove = "AnalogMove";
inline constexpr const char* UiSize = "UiSize";
inline constexpr const char* UiHeight = "UiHeight";
inline constexpr const char* CameraFOV = "CameraFOV";
/// Not one of the eighteen: the free-camera switch of the pause menu, kept so it survives a restart.
inline constexpr const char* FreeCameraMode = "FreeCameraMode";

// Display and comfort settings (the options' Display and Comfort pages). Each comfort key is 1 while
// its effect is on (the value when absent) and 0 when the player turned it off.
/// 0 windowed, 1 borderless, 2 fullscreen.
inline constexpr const char* WindowMode = "WindowMode";
/// The window size in pixels; absent or 0 keeps the size the window opens with.
inline constexpr const char* ResolutionWidth = "ResolutionWidth";
inline constexpr const char* ResolutionHeight = "ResolutionHeight";
/// 1 waits for vertical sync (the value when absent), 0 does not.
inline constexpr const char* VSync = "VSync";
/// Frames per second at most; 0 (the value when absent) for no cap.
inline constexpr const char* FrameCap = "FrameCap";
/// Share of the window the 3D view is drawn at: 0 (the value when absent) lets the renderer pick, else
/// 1, 0.75 or 0.5.
inline constexpr const char* RenderScale = "RenderScale";
inline constexpr const char* BeatZoom = "ComfortBeatZoom";
inline constexpr const char* HudShake = "ComfortHudShake";
inline constexpr const char* RedZoomKick = "ComfortRedZoom";
inline constexpr const char* JumpRopeBob = "ComfortJumpRopeBob";
/// 1 (the value when absent) pauses a run when the window loses the focus.
inline constexpr const char* PauseOnFocusLoss = "PauseOnFocusLoss";

/// Language and captions: "Language" holds "tr" or "en" once the player chose (absent: the system
/// locale decides); "Captions" is 1 (shown, also when absent) or 0.
inline constexpr const char* Language = "Language";
inline constexpr const char* Captions = "Captions";

enum class Type { Int, Float, String, Presence };

/// One row of the key table: `fallback` is the value read when the key is absent ("" for none).
struct KeyInfo {
    const char* key;
    Type type;
    const char* fallback;
};

/// The whole table, in the order the game documents it.
inline constexpr std::array<KeyInfo, 18> kAll{{
    {CurrentMode, Type::String, "story"},
    {CurrentStyle, Type::String, "normal"},
    {FreeRun, Type::Int, "0"},
    {GameBeaten, Type::Int, "0"},
    {ClassicWon, Type::Int, "0"},
    {ClassicSecret, Type::Int, "0"},
    {NullDefeated, Type::Int, "0"},
    {BossUnlocked, Type::Int, "0"},
    {BossFightUnlocked, Type::Int, "0"},
    {HighBooks, Type::Int, "0"},
    {CurrentBooks, Type::Int, "0"},
    {OptionsSet, Type::Presence, ""},
    {MouseSensitivity, Type::Float, "0"},
    {Rumble, Type::Int, "0"},
    {AnalogMove, Type::Int, "0"},
    {UiSize, Type::Int, "0"},
    {UiHeight, Type::Int, "0"},
    {CameraFOV, Type::Float, "60"},
}};

/// Defaults the readers pass.
inline constexpr const char* kDefaultMode = "story"; // the controller's reading; others read ""
inline constexpr const char* kDefaultStyle = "normal";
inline constexpr float kDefaultCameraFOV = 60.0f;
/// The look sensitivity the player and the lean mover use when the stored one is 0 or less.
inline constexpr float kFallbackMouseSensitivity = 2.0f;

} // namespace PrefKeys
