/*
 * Reads each switch from the preference store at the call, keeping no copy, and formats a field of
 * view as text.
 */
#include "src/common/Comfort.h"

#include "engine/app/Prefs.h"
#include "src/common/PrefKeys.h"

#include <cmath>

namespace {
bool On(const char* key) { return engine::Prefs::GetInt(key, 1) != 0; }
} // namespace

namespace Comfort {

bool BeatZoom() { return On(PrefKeys::BeatZoom); }
bool HudShake() { return On(PrefKeys::HudShake); }
bool RedZoomKick() { return On(PrefKeys::RedZoomKick); }
bool JumpRopeBob() { return On(PrefKeys::JumpRopeBob); }
bool PauseOnFocusLoss() { return On(PrefKeys::PauseOnFocusLoss); }

std::string DegreesLabel(float degrees) {
    // Halves round away from zero, so 90.5 gives 91; lround has no dependable result for infinity
    // or NaN.
    const long whole = std::isfinite(degrees) ? std::lround(degrees) : 0;
    return std::to_string(whole) + "°";
}

} // namespace Comfort
