/*
 * Converts decibels to linear levels and checks a recipe's gain.
 */
#include "Levels.h"

#include <cmath>

namespace assetgen {

double DbToLinear(double db) { return std::pow(10.0, db / 20.0); }

Status PeakForGain(const json& recipe, double fallback, float& peak) {
    const json& g = recipe.contains("gain") ? recipe["gain"] : json(fallback);
    if (!g.is_number() || !(g.get<double>() > 0) || g.get<double>() > 1)
        return Status::Fail("\"gain\" must be a number in (0, 1]: 1 puts the peak at " +
                            std::to_string(int(kClipCeilingDb)) + " dBFS, the loudest a clip may be");
    // A gain of 0.5 gives 0.5 * 0.708, a peak of about 0.354. The fallback passes through the same
    // range check.
    peak = float(g.get<double>() * DbToLinear(kClipCeilingDb));
    return Status::Ok();
}

} // namespace assetgen
