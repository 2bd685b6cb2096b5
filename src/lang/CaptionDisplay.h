#pragma once
// Captions at the bottom of the screen: every clip that starts on any source of the scene and has
// an entry in the caption table is shown as "Speaker: words" in the speaker's colour while it plays
// (at least `minSeconds`), newest at the bottom, at most `maxShown` at once. A sound placed in the
// world that the table marks near-only is shown only within the table's near distance of the
// listener. Off while "Captions" is 0 in the preference store.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "src/lang/CaptionTable.h"
#include "src/lang/Strings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Text;
}

class CaptionDisplay : public engine::Behaviour {
public:
    /// The label the captions go in (its own object's Text when unset).
    engine::Ref<engine::Text> target;
    /// Shortest time a caption stays, seconds (a short sound still gets read).
    float minSeconds = 1.2f;
    /// Most captions shown at once (1..8); the oldest goes first.
    int maxShown = 3;

    static void Reflect(engine::TypeBuilder<CaptionDisplay>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    /// Shows the caption of `clip` as if it had just started on `source` (what the play hook calls).
    void OnClipStarted(const engine::AudioSource& source, const engine::AudioClip& clip);
    /// True while captions are switched on in the preference store.
    static bool Enabled();
    /// The captions shown now, oldest first (for tests and the debug view).
    std::vector<std::string> ShownClips() const;

private:
    struct Shown {
        std::string clip;
        /// Only compared, never followed: the source may be gone while its caption shows.
        const engine::AudioSource* source = nullptr;
        CaptionEntry entry;
        double until = 0;
    };
    void Redraw();
    std::vector<Shown> shown_;
    engine::AudioPlayHookId hook_ = engine::AudioPlayHookId::None;
    bool dirty_ = true;
    Language language_ = Language::English;
    uint64_t generation_ = 0;
};
