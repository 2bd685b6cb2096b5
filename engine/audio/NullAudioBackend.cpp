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
        const double step = static_cast<double>(dt) * std::max(0.0f, v.mix.pitch) * v.frequency();
        v.cursor += step;
        if (v.clip) {
            const double n = v.clip->samples();
            if (v.loop && n > 0) {
                v.cursor = std::fmod(v.cursor, n);
            } else if (v.cursor >= n) {
                v.cursor = n;
                v.finished = true;
            }
        } else if (v.stream) {
            // Keep one frame ahead so the newest sample can be blended.
            v.stream->ProduceTo(static_cast<int64_t>(std::ceil(v.cursor)) + 1);
            if (v.stream->ended() && v.cursor >= static_cast<double>(v.stream->produced())) {
                v.cursor = static_cast<double>(v.stream->produced());
                v.finished = true;
            }
        } else {
            v.finished = true;
        }
    }
};

} // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

} // namespace engine
