#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void Start(Voice& v) override {
        if (v.stream) v.stream->ProduceTo(static_cast<int64_t>(std::ceil(v.cursor)) + 1);
    }
    void Release(Voice&) override {}
    void SetPaused(Voice&) override {}
    void Seek(Voice&) override {}
    void Apply(Voice&) override {}
    void Advance(Voice& v, float dt) override {
        if (v.paused || v.finished) return;
        v.AdvanceByClock(dt);
        if (!v.clip && v.stream) {
            // Keep one frame ahead so the newest sample can be blended.
            v.stream->ProduceTo(static_cast<int64_t>(std::ceil(v.cursor)) + 1);
            if (v.stream->ended() && v.cursor >= static_cast<double>(v.stream->produced())) {
                v.cursor = static_cast<double>(v.stream->produced());
                v.finished = true;
            }
        }
    }
};

} // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

} // namespace engine
