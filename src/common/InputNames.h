#pragma once
// The buttons and axes the game asks the input layer for; content/input.json binds them to keys,
// mouse and gamepad.

namespace Buttons {
inline constexpr const char* Pause = "Pause";
inline constexpr const char* Run = "Run";
inline constexpr const char* LookBehind = "Look Behind";
inline constexpr const char* Cancel = "Cancel";
inline constexpr const char* Submit = "Submit";
inline constexpr const char* UseItem = "Use Item";
inline constexpr const char* Click = "Click";
} // namespace Buttons

namespace Axes {
inline constexpr const char* Forward = "Forward";
inline constexpr const char* Strafe = "Strafe";
inline constexpr const char* MouseX = "Mouse X";
inline constexpr const char* MouseY = "Mouse Y";
inline constexpr const char* MouseScrollWheel = "Mouse ScrollWheel";
} // namespace Axes
