#pragma once
// RIFF/WAVE decoding: PCM 8/16/24/32-bit integers and 32-bit floats, mono or stereo.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct DecodedAudio {
    std::vector<float> samples; ///< interleaved, in [-1, 1]
    int channels = 0;
    int frequency = 0;
};

/// Decodes a WAV file's bytes; false with `error` set (what is wrong) for a damaged or unknown file.
bool DecodeWav(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Decodes an Ogg Vorbis file's bytes; false with `error` set when it cannot be read.
bool DecodeOgg(std::span<const uint8_t> bytes, DecodedAudio& out, std::string& error);

} // namespace engine
