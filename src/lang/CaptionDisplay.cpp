/*
 * Turns clip starts into one block of rich text. The play hook, held from OnEnable to OnDisable,
 * passes each started clip to OnClipStarted, which looks it up in the shared CaptionTable and
 * appends a record with an end time. Update drops the records that have run out and calls Redraw
 * only when the dirty flag is set, which happens when the list, the language or the string tables
 * change.
 */
#include "src/lang/CaptionDisplay.h"

#include "engine/app/Prefs.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {
std::string Hex(const Color& c) {
    char buf[8];
    // Clamping keeps each channel to two hex digits, so "#RRGGBB" and its terminator fill the 8
    // bytes of buf exactly. For example 0.5 gives 127.5, which rounds to 128 and prints as 80.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

/// Rich-text markup would let a line's words restyle the label: angle brackets are shown as look-alikes.
std::string Plain(std::string s) {
    for (char& ch : s)
        if (ch == '<')
            ch = '(';
        else if (ch == '>')
            ch = ')';
    return s;
}
} // namespace

void CaptionDisplay::Reflect(TypeBuilder<CaptionDisplay>& t) {
    VORTELAK_FIELDS(t, target, minSeconds, maxShown);
}

bool CaptionDisplay::Enabled() { return Prefs::GetInt(PrefKeys::Captions, 1) != 0; }

void CaptionDisplay::Awake() {
    if (!target) target = GetComponent<Text>();
    if (!target) Log::Warning("CaptionDisplay on \"" + name() + "\" has no Text; captions are not shown.");
    if (target) target->text.clear();
}

void CaptionDisplay::OnEnable() {
    // Registers only while no hook is held; a second hook would run OnClipStarted twice for each
    // clip.
    if (hook_ == AudioPlayHookId::None)
        hook_ = AudioSource::AddPlayHook(
            *this, [this](const AudioSource& s, const AudioClip& c) { OnClipStarted(s, c); });
}

void CaptionDisplay::OnDisable() {
    AudioSource::RemovePlayHook(hook_);
    hook_ = AudioPlayHookId::None;
    shown_.clear();
    dirty_ = true;
    if (target) target->text.clear();
}

void CaptionDisplay::OnDestroy() {
    AudioSource::RemovePlayHook(hook_);
    hook_ = AudioPlayHookId::None;
}

void CaptionDisplay::OnClipStarted(const AudioSource& source, const AudioClip& clip) {
    if (!Enabled()) return;
    const CaptionTable& table = CaptionTable::Shared();
    const CaptionEntry* e = table.Find(clip.name());
    if (!e) return;
    // A source with spatialBlend 0 has no place in the world, so its distance to the listener is
    // not asked.
    if (e->nearOnly && source.spatialBlend > 0) {
        const float d = glm::length(source.transform().position() - AudioListener::CurrentPose().position);
        if (d > table.nearDistance()) return;
    }
    // Held (pitch 0) or very slow sound: the caption stays no longer than a minute.
    const float seconds = std::min(60.0f, clip.length() / std::max(source.pitch, 0.05f));
    // Unscaled time lets captions run out even while game time is slowed or stopped.
    const double until = Time::unscaledTime() + std::max(minSeconds, seconds);
    // The same clip again on the same source is one caption shown longer, not a second copy.
    std::erase_if(shown_, [&](const Shown& s) { return s.clip == clip.name() && s.source == &source; });
    // The entry is copied, so a shown caption outlives a reload of the shared table. Appending
    // keeps the list oldest first, which the trimming below and ShownClips rely on.
    shown_.push_back({clip.name(), &source, *e, until});
    const size_t most = static_cast<size_t>(std::clamp(maxShown, 1, 8));
    if (shown_.size() > most) shown_.erase(shown_.begin(), shown_.end() - static_cast<std::ptrdiff_t>(most));
    dirty_ = true;
}

void CaptionDisplay::Update() {
    if (!Enabled() && !shown_.empty()) {
        shown_.clear();
        dirty_ = true;
    }
    const double now = Time::unscaledTime();
    const size_t before = shown_.size();
    std::erase_if(shown_, [now](const Shown& s) { return s.until <= now; });
    if (shown_.size() != before) dirty_ = true;
    if (language_ != Strings::Current() || generation_ != Strings::Generation()) dirty_ = true;
    if (dirty_) Redraw();
}

void CaptionDisplay::Redraw() {
    // Cleared before the target check, so a display without a label does not come back here every
    // frame.
    dirty_ = false;
    language_ = Strings::Current();
    generation_ = Strings::Generation();
    if (!target) return;
    std::string out;
    for (const Shown& s : shown_) {
        const CaptionEntry& e = s.entry;
        std::string line = "<color=" + Hex(e.color) + ">";
        if (!e.speakerKey.empty()) line += "<b>" + Plain(Strings::Get(e.speakerKey, language_)) + ":</b> ";
        // Index 0 is English and 1 is Turkish, the order in which CaptionTable::LoadLines fills
        // the words.
        line += e.soundKey.empty() ? Plain(e.words[language_ == Language::Turkish ? 1 : 0])
                                   : "[" + Plain(Strings::Get(e.soundKey, language_)) + "]";
        line += "</color>";
        if (!out.empty()) out += '\n';
        out += line;
    }
    target->text = out;
}

std::vector<std::string> CaptionDisplay::ShownClips() const {
    std::vector<std::string> out;
    for (const Shown& s : shown_) out.push_back(s.clip);
    return out;
}

VORTELAK_COMPONENT(CaptionDisplay);
