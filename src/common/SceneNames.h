#pragma once
// Scene names the game loads or compares; the other scene names are scene data.

/// Scene names the game loads or compares.
namespace SceneNames {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* GameOver = "GameOver";
inline constexpr const char* Results = "Results";
inline constexpr const char* Secret = "Secret";
inline constexpr const char* School = "School";
inline constexpr const char* IkiKahredenAraba = "IkiKahredenAraba";
inline constexpr const char* TirvninTaKendisi = "TirvnınTaKendisi";
} // namespace SceneNames
