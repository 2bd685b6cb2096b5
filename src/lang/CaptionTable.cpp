/*
 * Builds one map from clip name to caption out of several JSON files. Load reads speakers and
 * sounds first, because LoadLines copies the speaker's name key and colour into each entry it
 * makes. Both steps write to the same map, so a clip named again later replaces the earlier entry.
 * Shared builds a single table on first use and ReloadShared destroys it, which ends the life of
 * references from Shared and pointers from Find.
 */
#include "src/lang/CaptionTable.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

bool ReadDoc(const std::string& path, json& doc) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Caption file " + path +
                   " is missing; its captions are not shown. Restore it from the game's files.");
        return false;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // check turns into a logged failure.
    doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("Caption file " + path +
                   " is damaged (it must be one JSON object); its captions are not shown.");
        return false;
    }
    return true;
}

// Returns the fallback when the colour is absent or malformed, so callers can pass an inherited
// colour. Three numbers leave alpha at 1, and values are clamped: [2, 0.5, -1] gives red 1, green
// 0.5, blue 0.
Color ReadColor(const json& j, const JsonWhere& where, Color fallback) {
    const auto it = j.find("color");
    if (it == j.end()) return fallback;
    if (!it->is_array() || it->size() < 3 || it->size() > 4 ||
        !std::all_of(it->begin(), it->end(), [](const json& v) { return JsonIs<float>(v); })) {
        JsonLogTypeError(where, "color", "a list of 3 or 4 numbers", *it);
        return fallback;
    }
    Color c{1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i)
        c[static_cast<int>(i)] = std::clamp((*it)[i].get<float>(), 0.0f, 1.0f);
    return c;
}

} // namespace

void CaptionTable::Load(const std::string& contentDir) {
    speakers_.clear();
    entries_.clear();
    LoadSpeakersAndSounds(contentDir + "/lang/captions.json");
    std::vector<fs::path> files;
    // With an error code, a folder that cannot be opened gives an empty range rather than an
    // exception, so the sounds read above stay usable.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(contentDir + "/lines", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    if (ec)
        Log::Error("Voice lines folder " + contentDir + "/lines cannot be read (" + ec.message() +
                   "); voices have no captions.");
    // Directory order is unspecified; sorting makes the same file win each time when two files
    // name the same clip.
    std::sort(files.begin(), files.end());
    // The file name without its extension is the speaker id, so lines/guard.json looks up the
    // speaker "guard".
    for (const fs::path& f : files) LoadLines(f.string(), f.stem().string());
}

void CaptionTable::LoadSpeakersAndSounds(const std::string& path) {
    json doc;
    if (!ReadDoc(path, doc)) return;
    JsonRead(doc, "nearDistance", nearDistance_, {path, ""});
    // A negative distance becomes 0.
    nearDistance_ = std::max(0.0f, nearDistance_);
    if (const auto sp = doc.find("speakers"); sp != doc.end() && sp->is_object()) {
        for (const auto& [id, s] : sp->items()) {
            const JsonWhere where{path, "speakers/" + id};
            Speaker speaker;
            speaker.nameKey = JsonGet(s, "name", "", where);
            speaker.color = ReadColor(s, where, speaker.color);
            speakers_[id] = speaker;
        }
    }
    if (const auto so = doc.find("sounds"); so != doc.end() && so->is_object()) {
        for (const auto& [clip, s] : so->items()) {
            const JsonWhere where{path, "sounds/" + clip};
            CaptionEntry e;
            e.soundKey = JsonGet(s, "text", "", where);
            if (e.soundKey.empty()) {
                Log::Error(path + ": sound \"" + clip + "\" needs a \"text\" key; it is not captioned.");
                continue;
            }
            const std::string speaker = JsonGet(s, "speaker", "", where);
            // A sound with no speaker, or an unknown one, keeps an empty name key and white, and
            // is still captioned.
            if (const auto it = speakers_.find(speaker); it != speakers_.end()) {
                e.speakerKey = it->second.nameKey;
                e.color = it->second.color;
            }
            // The speaker's colour is the fallback here, so a sound's own "color" wins over it.
            e.color = ReadColor(s, where, e.color);
            e.nearOnly = JsonGet(s, "near", false, where);
            entries_[clip] = e;
        }
    }
}

void CaptionTable::LoadLines(const std::string& path, const std::string& speaker) {
    json doc;
    if (!ReadDoc(path, doc)) return;
    const auto lines = doc.find("lines");
    if (lines == doc.end() || !lines->is_array()) {
        Log::Error(path + " has no \"lines\" list; its voices have no captions.");
        return;
    }
    // Stays at an empty name key and white when the speaker is unknown; the lines are loaded all
    // the same.
    Speaker who;
    if (const auto it = speakers_.find(speaker); it != speakers_.end())
        who = it->second;
    else
        Log::Warning(path + ": speaker \"" + speaker +
                     "\" is not in captions.json; its captions have no name.");
    for (size_t i = 0; i < lines->size(); ++i) {
        const json& line = (*lines)[i];
        const JsonWhere where{path, "lines/" + std::to_string(i)};
        const std::string clip = JsonGet(line, "clip", "", where);
        const std::string words = JsonGet(line, "words", "", where);
        // A line without a clip name or words is passed over without a log message.
        if (clip.empty() || words.empty()) continue;
        // A "lang" that is neither "en" nor "tr" counts as Turkish, as does an absent one.
        const auto spoken = Strings::FromCode(JsonGet(line, "lang", "tr", where)).value_or(Language::Turkish);
        CaptionEntry e;
        e.speakerKey = who.nameKey;
        e.color = who.color;
        for (Language l : {Language::English, Language::Turkish}) {
            std::string& out = e.words[l == Language::Turkish ? 1 : 0];
            // The spoken words also stand in for a missing translation. With "lang" "tr", "words"
            // "Merhaba" and "en" "Hello", slot 1 gets "Merhaba" and slot 0 "Hello"; without "en"
            // both slots hold "Merhaba".
            out = l == spoken ? words : JsonGet(line, Strings::Code(l), words, where);
        }
        entries_[clip] = std::move(e);
    }
}

const CaptionEntry* CaptionTable::Find(std::string_view clip) const {
    const auto it = entries_.find(std::string(clip));
    return it == entries_.end() ? nullptr : &it->second;
}

namespace {
// Holds the shared table behind a pointer, so that null can mean "not loaded yet" and a reset is
// enough to force a new load.
std::unique_ptr<CaptionTable>& SharedTable() {
    static std::unique_ptr<CaptionTable> table;
    return table;
}
} // namespace

const CaptionTable& CaptionTable::Shared() {
    auto& t = SharedTable();
    // The table is kept even if its files failed to load, so the errors are logged once per load
    // and not at every clip.
    if (!t) {
        t = std::make_unique<CaptionTable>();
        t->Load(Paths::content);
    }
    return *t;
}

void CaptionTable::ReloadShared() { SharedTable().reset(); }
