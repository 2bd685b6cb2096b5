#pragma once
// The two boss-unlock files and how they are written: whole, replacing what was there, UTF-8
// without a byte-order mark, through the engine's file layer. A failed write is logged and the
// caller goes on; nothing in the game reads these files back.
#include <string>

namespace UnlockFiles {

/// In the player's data folder; the results screen and the hidden door both write it.
inline constexpr const char* kBossSaveName = "boss_save.json";
/// The results screen's form: 26 bytes, line feeds only.
inline constexpr const char* kResultsSave = "{\n  \"BossUnlocked\": true\n}";
/// The hidden door's form: 17 bytes.
inline constexpr const char* kDoorSave = "BossUnlocked=true";
/// Beside the built assets: joined to their folder as "../" + name, so it lands in the parent.
inline constexpr const char* kNoteName = "BossFight_Bilgi.txt";
/// 69 characters, 75 bytes in UTF-8.
inline constexpr const char* kNoteText =
    "Tebrikler! Gizli kapıyı buldun ve BossFight kilidini başarıyla açtın.";

/// Writes `text` as the whole file at `path`. On success logs `okPrefix` + path; on failure logs the
/// error line `failPrefix` + the reason and the path. True when written.
bool Write(const std::string& path, const std::string& text, const char* okPrefix, const char* failPrefix);

/// Sets "BossUnlocked" to 1 and saves the preference store now.
void MarkBossUnlocked();

} // namespace UnlockFiles
