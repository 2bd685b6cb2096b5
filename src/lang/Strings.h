#pragma once
// The game's own texts in Turkish and English: one table of keys to texts per language, read from
// content/lang/<code>.json on first use, and the language in use, which is the player's choice
// ("Language" in the preference store) or else the system locale. A key that a table lacks, or a
// table that cannot be read, shows the key itself so the gap is visible and nothing breaks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

enum class Language { English, Turkish };

/// How reading a string table went.
enum class TableStatus { Ok, Missing, Damaged };

class Strings {
public:
    using Table = std::unordered_map<std::string, std::string>;

    /// "en" or "tr".
    static const char* Code(Language language);
    /// The language of a code ("en", "tr"); none for anything else.
    static std::optional<Language> FromCode(std::string_view code);
    /// The language a locale asks for: the first set of LC_ALL, LC_MESSAGES and LANG (in that
    /// order, null or "" meaning unset) starting with "tr" is Turkish, anything else English.
    static Language FromLocale(const char* lcAll, const char* lcMessages, const char* lang);
    /// FromLocale of this process's environment.
    static Language SystemLanguage();

    /// The player's stored choice, else the system language.
    static Language Current();
    /// Stores the player's choice; every LocalizedText shows it from its next frame.
    static void SetCurrent(Language language);

    /// The text of `key` in the current language; the key itself when the table lacks it.
    static std::string Get(std::string_view key);
    /// The text of `key` in `language`; the key itself when that table lacks it.
    static std::string Get(std::string_view key, Language language);
    /// True when the table of `language` holds `key`.
    static bool Has(std::string_view key, Language language);

    /// Reads a table file (a JSON object of key → text) into `out`. A missing or damaged file
    /// leaves `out` empty and is logged with what to do; an entry that is not a text is skipped.
    static TableStatus LoadTable(const std::string& path, Table& out);
    /// Counts the reloads, so a label knows when to show its text again.
    static uint64_t Generation();
    /// Forgets the loaded tables: they are read again from the content folder on next use.
    static void Reload();
};
