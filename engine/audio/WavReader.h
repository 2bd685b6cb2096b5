#pragma once
// RIFF/WAVE and Ogg Vorbis reading. A WAV file's layout is read from its header alone, so a clip
// can know its length long before its samples are wanted; the samples come as 16-bit integers
// (8/16/24/32-bit integer files) or as floats (32-bit float files).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct stb_vorbis;

namespace engine {

struct DecodedAudio {
    std::vector<float> samples; ///< interleaved, in [-1, 1]
    int channels = 0;
    int frequency = 0;
};

/// Where a WAV file's samples are and how they are stored.
struct WavLayout {
    int channels = 0;
    int frequency = 0; ///< Hz
    int bits = 0;      ///< 8, 16, 24 or 32 bits a sample
    bool isFloat = false;
    size_t dataOffset = 0; ///< bytes from the file's start to the first sample
    size_t frames = 0;
};

/// Reads the layout from the start of a WAV file (`head`, at least up to its data chunk's header)
/// whose whole size is `fileSize` bytes; false with `error` set for a damaged or unknown file.
bool ProbeWav(std::span<const uint8_t> head, size_t fileSize, WavLayout& out, std::string& error);
/// Converts `frames` frames of samples (from `samples`, the bytes at the layout's data offset) into
/// 16-bit integers; 32-bit float files are clamped and rounded.
void WavToPcm16(std::span<const uint8_t> samples, const WavLayout& layout, size_t frames, int16_t* out);
/// Converts `frames` frames of samples into floats in [-1, 1].
void WavToFloat(std::span<const uint8_t> samples, const WavLayout& layout, size_t frames, float* out);

/// Decodes a WAV file's bytes into floats; false with `error` set (what is wrong) for a damaged or
/// unknown file.
bool DecodeWav(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Decodes an Ogg Vorbis file's bytes into floats; false with `error` set when it cannot be read.
bool DecodeOgg(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error);

/// Channels, rate and length of an Ogg Vorbis file from its headers, without decoding it.
bool ProbeOgg(std::span<const uint8_t> bytes, int& channels, int& frequency, size_t& frames,
              std::string& error);
/// Decodes an Ogg Vorbis file into `frames` frames of 16-bit samples at `out` (what the file lacks
/// stays silent); false with `error` set when it cannot be read.
bool DecodeOggPcm16(std::span<const uint8_t> bytes, int channels, size_t frames, int16_t* out,
                    std::string& error);

/// An Ogg Vorbis file decoded a piece at a time, for long music that would cost megabytes whole.
class OggStream {
public:
    /// Opens the file's bytes (kept by the stream); null with `error` set when they cannot be read.
    static std::unique_ptr<OggStream> Open(std::vector<uint8_t> bytes, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;
    int channels() const { return channels_; }
    /// Decodes up to `frames` frames of 16-bit samples into `out`; fewer (0 at the end) when the file
    /// ends.
    int Read(int16_t* out, int frames);
    /// Moves to frame `frame` from the start; false when the file cannot seek there.
    bool Seek(size_t frame);

private:
    OggStream() = default;
    std::vector<uint8_t> bytes_;
    ::stb_vorbis* v_ = nullptr;
    int channels_ = 1;
};

} // namespace engine
