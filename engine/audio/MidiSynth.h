#pragma once
// FluidSynth (opened with the first song) playing one song at a time as an audio stream (44.1 kHz
// stereo), looping on request.
#include "engine/audio/AudioStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MidiSynth final : public AudioStream {
public:
    static constexpr int kRate = 44100;

    /// A synthesiser with the soundfont at `soundfontPath`; null with `error` set when it cannot load.
    static std::shared_ptr<MidiSynth> Create(const std::string& soundfontPath, std::string& error);
    ~MidiSynth() override;

    /// Starts `song` (standard MIDI file bytes) from its beginning, silencing what played;
    /// `songFrames` is its length in frames. False with `error` set when FluidSynth refuses it.
    bool Start(const std::vector<uint8_t>& song, int64_t songFrames, std::string& error);
    /// With loop on, the song starts again at its end, without a gap.
    void SetLoop(bool on) { loop_ = on; }
    /// Frame (counted from Start) at which the pass holding `frame` began.
    int64_t PassStart(int64_t frame) const;

    int channels() const override { return 2; }
    int frequency() const override { return kRate; }
    int Read(float* out, int frames) override;

private:
    MidiSynth();
    bool NewPlayer(std::string& error);

    struct Fluid;
    std::unique_ptr<Fluid> fluid_;
    std::vector<uint8_t> song_;
    int64_t songFrames_ = 0;
    int64_t rendered_ = 0;
    std::vector<int64_t> passStarts_{0};
    bool loop_ = false;
};

} // namespace engine
