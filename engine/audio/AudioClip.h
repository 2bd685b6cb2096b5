#pragma once
// Sound data in memory: interleaved samples at one rate, mono or stereo. A clip loaded from a file
// reads only the file's header at load; its samples are decoded on first use (most voice lines of a
// scene never play in a given run) and kept as 16-bit integers, or as floats for float files and
// clips made in code.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class OggStream;

class AudioClip {
public:
    static constexpr const char* kAssetType = "audio";

    /// A clip made in code from interleaved samples in [-1, 1]; `channels` 1 or 2, `frequency` in Hz.
    /// A bad channel count or rate gives an empty clip (length 0) and a logged error.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples,
                                             int channels, int frequency);
    /// Opens a WAV (PCM 8/16/24/32-bit or float32) or OGG file and reads its layout; the samples
    /// follow on first use. A missing or damaged file is a logged error and a silent clip of length
    /// 0 (never null); samples that cannot be decoded later are a logged error and silence.
    static std::shared_ptr<AudioClip> Load(const std::string& path, const std::string& name = "");

    const std::string& name() const { return name_; }
    /// Length in seconds.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    /// Length in sample frames (one frame holds a sample per channel).
    int samples() const { return static_cast<int>(frames_); }
    int channels() const { return channels_; }
    /// Sample rate in Hz.
    int frequency() const { return frequency_; }
    /// Whether the samples are in memory yet.
    bool decoded() const { return ready_.load(std::memory_order_acquire); }
    /// Interleaved 16-bit samples, `samples() * channels()` of them; empty when the clip holds floats.
    const std::vector<int16_t>& pcm16() const;
    /// Interleaved float samples, `samples() * channels()` of them; empty when the clip holds 16-bit ones.
    const std::vector<float>& floats() const;
    /// Sample of `channel` at a fractional frame position (linear blend); 0 outside the clip.
    float SampleAt(double frame, int channel) const;
    /// Long Vorbis music (over 10 s): a sound device plays it from the file a piece at a time
    /// instead of holding it decoded whole.
    bool streamed() const { return source_ == Source::Ogg && frames_ > static_cast<size_t>(10 * frequency_); }
    /// Opens the clip's file for playing a piece at a time; null, with a logged error, when it is gone.
    std::unique_ptr<OggStream> OpenStream() const;
    /// Lets go of the decoded samples of a clip read from a file (a sound device holds its own copy);
    /// they are decoded again if asked for. False for clips made in code, which keep theirs.
    bool ReleaseSamples();

private:
    enum class Source { Memory, Wav, Ogg };
    void Decode() const;
    void EnsureDecoded() const {
        if (!ready_.load(std::memory_order_acquire)) Decode();
    }

    std::string name_;
    std::string path_;
    Source source_ = Source::Memory;
    bool floatFile_ = false;
    size_t frames_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    mutable std::mutex decodeMutex_;
    mutable std::atomic<bool> ready_{true};
    mutable std::vector<int16_t> pcm_;
    mutable std::vector<float> floats_;
};

} // namespace engine
