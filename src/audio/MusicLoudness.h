#pragma once
// How loud a piece of music is right now, the same way for every effect that moves to it: the mean
// absolute value of the newest output samples of the source's first channel.
#include <array>

namespace engine {
class AudioSource;
}

/// Samples read per frame for the loudness.
inline constexpr int kLoudnessSamples = 64;
using LoudnessBuffer = std::array<float, kLoudnessSamples>;

/// Fills `buffer` with the 64 newest output samples of channel 0 of `source` and returns their mean
/// absolute value (0 for silence; 1 for a full-scale square wave).
float MeasureLoudness(const engine::AudioSource& source, LoudnessBuffer& buffer);

/// A beat: loudness strictly above `threshold`. Silence is never one, whatever the threshold.
inline bool IsBeat(float loudness, float threshold) { return loudness > 0.0f && loudness > threshold; }
