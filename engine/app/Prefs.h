#pragma once
// The preference store: int, float and string values by key, kept in one JSON file in the player's
// data folder. Writes are atomic: a crash at any moment leaves the old or the new file whole.
#include <string>

namespace engine {

class Prefs {
public:
    /// Integer under `key`; `fallback` when absent or stored with another type.
    static int GetInt(const std::string& key, int fallback = 0);
    /// Float under `key`; `fallback` when absent or stored with another type.
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    /// String under `key`; `fallback` when absent or stored with another type.
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    /// Stores a finite `value`; infinity or NaN is refused with a warning and the old value kept.
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    /// Writes the store to disk now (if anything changed); false when the write failed (logged).
    static bool Save();

    /// Uses `path` as the store's file and reads it: the file, else its backup, else empty. An entry
    /// that cannot be read is skipped with a warning while the others load; a file that cannot be
    /// read at all is kept aside under a dated name (an error when that move fails). Unsaved changes
    /// to the old file are saved first. A temporary file left by a save cut short is removed.
    static void Open(const std::string& path);
    /// The file in use ("" until Open).
    static const std::string& path();
    /// Forgets every value in memory without touching the disk (tests).
    static void ResetForTests();
};

} // namespace engine
