#pragma once
// Clips told apart by their loudness, and a reading of which one a source plays now.
#include "Fixture.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace soundtest {

/// Frames of 0.125 s, exact in binary, so clip ends fall on frame starts.
inline vtest::FixtureOptions EvenFrames() {
    vtest::FixtureOptions o;
    o.frameTime = 0.125;
    return o;
}

/// A constant tone of `level` (0 to 1) lasting `seconds`.
inline std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float level, double seconds) {
    return engine::AudioClip::Create(name, std::vector<float>(static_cast<size_t>(44100 * seconds), level), 1,
                                     44100);
}

/// Loudness the source put out last frame: the level of the tone it plays, 0 when silent.
inline float Level(const engine::AudioSource& s) {
    float out[64];
    s.GetOutputData(out, 64);
    float sum = 0;
    for (float v : out) sum += std::fabs(v);
    return sum / 64;
}

} // namespace soundtest
