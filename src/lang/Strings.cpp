/*
 * Answers text lookups from two tables, one per language, kept in a single state object that is
 * created on first use. TableOf loads a table the first time it is asked for, and Get returns the
 * key itself when the table lacks it. Reload empties the tables and raises the generation, which
 * labels compare with the one they last showed.
 */
#include "src/lang/Strings.h"

#include "engine/app/Prefs.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "src/common/PrefKeys.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

using namespace engine;

namespace {

struct Tables {
    std::array<Strings::Table, 2> byLanguage;
    std::array<bool, 2> loaded{false, false};
    /// Keys already reported missing, once per language, so a label shown each frame logs once.
    std::array<std::set<std::string, std::less<>>, 2> reported;
    // Starts at 1 while LocalizedText and CaptionDisplay start at 0, so their first comparison
    // finds a difference.
    uint64_t generation = 1;
};

Tables& State() {
    static Tables t;
    return t;
}

size_t Index(Language l) { return l == Language::Turkish ? 1 : 0; }

const Strings::Table& TableOf(Language l) {
    Tables& s = State();
    const size_t i = Index(l);
    if (!s.loaded[i]) {
        // Set before the load, so a missing or damaged file is tried and logged once, not at each
        // lookup, until Reload clears the flag.
        s.loaded[i] = true;
        Strings::LoadTable(Paths::content + "/lang/" + Strings::Code(l) + ".json", s.byLanguage[i]);
    }
    return s.byLanguage[i];
}

} // namespace

const char* Strings::Code(Language language) { return language == Language::Turkish ? "tr" : "en"; }

std::optional<Language> Strings::FromCode(std::string_view code) {
    if (code == "tr") return Language::Turkish;
    if (code == "en") return Language::English;
    return std::nullopt;
}

Language Strings::FromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* v : {lcAll, lcMessages, lang}) {
        // The first value that is set decides alone: LC_ALL "de_DE" with LANG "tr_TR" gives
        // English. Only the first two letters count, in either case, so "tr_TR.UTF-8" is Turkish.
        if (!v || !*v) continue;
        const std::string_view s(v);
        return s.size() >= 2 && (s[0] == 't' || s[0] == 'T') && (s[1] == 'r' || s[1] == 'R')
                   ? Language::Turkish
                   : Language::English;
    }
    return Language::English;
}

Language Strings::SystemLanguage() {
    return FromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language Strings::Current() {
    // A stored value that is empty or not a known code gives no language here, and the system's is
    // used.
    if (const auto chosen = FromCode(Prefs::GetString(PrefKeys::Language, ""))) return *chosen;
    return SystemLanguage();
}

// The generation stays as it is, because labels notice a new choice by comparing Current and the
// loaded tables remain valid.
void Strings::SetCurrent(Language language) { Prefs::SetString(PrefKeys::Language, Code(language)); }

std::string Strings::Get(std::string_view key) { return Get(key, Current()); }

std::string Strings::Get(std::string_view key, Language language) {
    const Table& t = TableOf(language);
    if (const auto it = t.find(std::string(key)); it != t.end()) return it->second;
    auto& reported = State().reported[Index(language)];
    if (reported.find(key) == reported.end()) {
        reported.emplace(key);
        Log::Warning("Text \"" + std::string(key) + "\" has no " + Code(language) +
                     " translation; the key is shown. Add it to content/lang/" + Code(language) + ".json.");
    }
    return std::string(key);
}

// Unlike Get, this reports nothing for a missing key, though it too may load the table.
bool Strings::Has(std::string_view key, Language language) {
    return TableOf(language).count(std::string(key)) > 0;
}

TableStatus Strings::LoadTable(const std::string& path, Table& out) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("String table " + path +
                   " is missing; texts show their keys. Restore it from the game's files.");
        return TableStatus::Missing;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("String table " + path +
                   " is damaged (it must be one JSON object of key to text); texts show their keys. "
                   "Restore it from the game's files.");
        return TableStatus::Damaged;
    }
    const JsonWhere where{path, ""};
    // Each entry is read by itself, so one value that is not a text does not cost the others.
    for (const auto& [key, value] : doc.items()) {
        std::string text;
        if (JsonRead(doc, key, text, where)) out.emplace(key, std::move(text));
    }
    return TableStatus::Ok;
}

uint64_t Strings::Generation() { return State().generation; }

void Strings::Reload() {
    Tables& s = State();
    for (auto& t : s.byLanguage) t.clear();
    s.loaded = {false, false};
    // Forgotten too, so a key that is still missing after the reload is reported again.
    for (auto& r : s.reported) r.clear();
    ++s.generation;
}
