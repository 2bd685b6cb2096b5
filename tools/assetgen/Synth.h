#pragma once
// Deterministic sound synthesis from layer descriptions (used by effects and the video's sound track).
#include "Common.h"
#include "Wav.h"

namespace assetgen {

/// Renders a sound description ({"layers": [...], "echo", "loop", "length", "gain"}) to samples.
/// `seed` fixes the noise so the same description always gives the same samples.
Status SynthesizeSound(const json& desc, uint64_t seed, int sampleRate, Sound& out);

} // namespace assetgen
