#pragma once
// What a caption says for a clip: the speaker (a string table key), the speaker's colour and the
// words in both languages. Voice lines come from content/lines/<speaker>.json (each line's "words"
// in its own "lang", and its translation under the other code, "en" or "tr"); the captioned sounds
// and every speaker's name and colour from content/lang/captions.json.
#include "engine/core/Math.h"
#include "src/lang/Strings.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

struct CaptionEntry {
    /// String table key of the speaker's name ("" for a sound nobody makes).
    std::string speakerKey;
    engine::Color color{1, 1, 1, 1};
    /// The words by language (English, Turkish), for a voice line.
    std::array<std::string, 2> words;
    /// The string table key of the description, for a sound ("" for a voice line).
    std::string soundKey;
    /// A sound placed in the world is captioned only within the table's near distance.
    bool nearOnly = false;
};

class CaptionTable {
public:
    /// Reads content/lang/captions.json and content/lines/*.json from `contentDir`. Files that are
    /// missing or damaged are logged and skipped; the rest loads.
    void Load(const std::string& contentDir);
    /// The entry of a clip name, or null when the clip has no caption.
    const CaptionEntry* Find(std::string_view clip) const;
    /// Distance (units) within which a near-only sound placed in the world counts as heard.
    float nearDistance() const { return nearDistance_; }
    size_t size() const { return entries_.size(); }

    /// The table of the content folder in use, loaded on first use.
    static const CaptionTable& Shared();
    /// Makes Shared() read the files again on next use.
    static void ReloadShared();

private:
    struct Speaker {
        std::string nameKey;
        engine::Color color{1, 1, 1, 1};
    };
    void LoadSpeakersAndSounds(const std::string& path);
    void LoadLines(const std::string& path, const std::string& speaker);

    std::unordered_map<std::string, Speaker> speakers_;
    std::unordered_map<std::string, CaptionEntry> entries_;
    float nearDistance_ = 15;
};
