// A sound device whose voices keep the game's clock: the device plays them, but where a voice is and
// when it has ended follow the frame times, as with the null backend. A device reports from its own
// real-time clock, so how long a frame really took would leak into what the game sees (a clip still
// playing or not, the music's beat); a repeatable run must not depend on that.
#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

class GameClockBackend final : public AudioBackend {
public:
    explicit GameClockBackend(std::unique_ptr<AudioBackend> device) : device_(std::move(device)) {}
    const char* name() const override { return device_->name(); }
    void Start(Voice& v) override { device_->Start(v); }
    void Release(Voice& v) override { device_->Release(v); }
    void SetPaused(Voice& v) override { device_->SetPaused(v); }
    void Seek(Voice& v) override { device_->Seek(v); }
    void Apply(Voice& v) override { device_->Apply(v); }
    void Feed(Voice& v) override { device_->Feed(v); }

    void Advance(Voice& v, float dt) override {
        const double cursor = v.cursor;
        const bool finished = v.finished;
        device_->Advance(v, dt); // the device keeps its queues in order; its clock is not ours
        v.cursor = cursor;
        v.finished = finished;
        // The device pulls the stream ahead of what it has played; the end is where that stops.
        v.AdvanceByClock(dt, false);
    }

private:
    std::unique_ptr<AudioBackend> device_;
};

} // namespace

std::unique_ptr<AudioBackend> MakeGameClockBackend(std::unique_ptr<AudioBackend> device) {
    if (!device) return nullptr;
    return std::make_unique<GameClockBackend>(std::move(device));
}

} // namespace engine
