#pragma once
// Sound data in memory: interleaved float samples at one rate, mono or stereo.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr const char* kAssetType = "audio";

    /// A clip made in code from interleaved samples in [-1, 1]; `channels` 1 or 2, `frequency` in Hz.
    /// A bad channel count or rate gives an empty clip (length 0) and a logged error.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency);
    /// Loads a WAV (PCM 8/16-bit or float32) or OGG file; a missing or damaged file is a logged error
    /// and a silent clip of length 0 (never null).
    static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name = "");

    const std::string& name() const { return name_; }
    /// Length in seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
    /// Length in sample frames (one frame holds a sample per channel).
    int samples() const { return channels_ > 0 ? static_cast<int>(data_.size() / channels_) : 0; }
    int channels() const { return channels_; }
    /// Sample rate in Hz.
    int frequency() const { return frequency_; }
    /// Interleaved samples, `samples() * channels()` of them.
    const std::vector<float>& data() const { return data_; }
    /// Sample of `channel` at a fractional frame position (linear blend); 0 outside the clip.
    float SampleAt(double frame, int channel) const;

private:
    std::string name_;
    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
};

} // namespace engine
