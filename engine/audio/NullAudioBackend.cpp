/*
 * Plays nothing and lets each voice follow the frame time alone, so sounds still progress and end
 * without a device.
 */
#include "engine/audio/AudioBackend.h"

#include <cmath>

namespace engine {
namespace {

class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    void Start(Voice& v) override {
        // Makes the stream's frames to just past the cursor: a cursor of 10.25 asks for 12.
        if (v.stream) v.stream->ProduceTo(static_cast<int64_t>(std::ceil(v.cursor)) + 1);
    }
    void Release(Voice&) override {}
    void SetPaused(Voice&) override {}
    void Seek(Voice&) override {}
    void Apply(Voice&) override {}
    void Advance(Voice& v, float dt) override { v.AdvanceByClock(dt, true); }
};

} // namespace

std::unique_ptr<AudioBackend> MakeNullAudioBackend() { return std::make_unique<NullAudioBackend>(); }

} // namespace engine
