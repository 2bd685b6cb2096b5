#pragma once
// 16-bit PCM WAV files.
#include "Common.h"

namespace assetgen {

/// Sound in float samples (-1..1), interleaved when stereo.
struct Sound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;
    /// Length in seconds.
    double Length() const {
        return channels > 0 && sampleRate > 0 ? double(samples.size() / channels) / sampleRate : 0.0;
    }
};

/// Writes a sound as a plain 16-bit PCM WAV (only the fmt and data chunks, so the bytes are stable).
Status WriteWav(const fs::path& path, const Sound& sound);
/// Reads a 16-bit PCM WAV; other formats are an error naming the file.
Status ReadWav(const fs::path& path, Sound& sound);
/// Encodes a sound as the bytes of a WAV file.
std::vector<uint8_t> EncodeWav(const Sound& sound);
/// Scales the sound so its peak is `peak` (no change for silence).
void Normalize(Sound& sound, float peak);

} // namespace assetgen
