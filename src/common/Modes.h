#pragma once
// The values of the mode and style preference keys, which the play scenes compare.

/// Values stored under "CurrentMode".
namespace Modes {
inline constexpr const char* Story = "story";
inline constexpr const char* Sakin = "sakin";
inline constexpr const char* Karanlik = "karanlik";
inline constexpr const char* Boss = "boss";
inline constexpr const char* TirvTaKendisi = "tirvtakendisi";
inline constexpr const char* Endless = "endless";
} // namespace Modes

/// Values stored under "CurrentStyle".
namespace Styles {
inline constexpr const char* Normal = "normal";
inline constexpr const char* Glitch = "glitch";
inline constexpr const char* Classic = "classic";
inline constexpr const char* KaranlikMod = "karanlıkmod";
inline constexpr const char* Boss = "boss";
} // namespace Styles
