#pragma once
// Peak levels of the generated sounds. No clip is made at full scale: the game plays music, a voice
// line and a few effects at once, and their sum has to stay below clipping.
#include "Common.h"

namespace assetgen {

/// The loudest any generated clip may peak, in dBFS.
constexpr double kClipCeilingDb = -3.0;
/// Voice lines peak at the ceiling: they are the loudest thing in the mix, above the music.
constexpr double kVoicePeakDb = kClipCeilingDb;

/// Linear level (0..1 of full scale) of a dBFS figure.
double DbToLinear(double db);
/// The peak of an effect or a song from its recipe's "gain" (0 < gain <= 1, where 1 puts the peak at
/// the ceiling), or `fallback` when the recipe has none; an error naming the limits otherwise.
Status PeakForGain(const json& recipe, double fallback, float& peak);

} // namespace assetgen
