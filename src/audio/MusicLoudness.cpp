/*
 * Averages sample magnitudes rather than signed values, so that the two halves of a wave do not
 * cancel.
 */
#include "src/audio/MusicLoudness.h"

#include "engine/audio/AudioSource.h"

#include <cmath>

float MeasureLoudness(const engine::AudioSource& source, LoudnessBuffer& buffer) {
    source.GetOutputData(buffer.data(), kLoudnessSamples, 0);
    float sum = 0;
    for (float s : buffer) sum += std::fabs(s);
    return sum / static_cast<float>(kLoudnessSamples);
}
