#pragma once
// The comfort switches as the effects read them: each is true while the effect is on, which is also
// its value when the store has no entry. An effect that is off does nothing at all.
#include <string>

namespace Comfort {

/// The camera's zoom on the beats of the music.
bool BeatZoom();
/// The HUD's jolts on the beats of the rhythm track.
bool HudShake();
/// The field-of-view kick when the school turns red.
bool RedZoomKick();
/// The view's bob while jumping rope.
bool JumpRopeBob();
/// Pausing a run when the window loses the focus.
bool PauseOnFocusLoss();

/// A field of view as the options show it: whole degrees, "90°" for 90.4 ("0°" for a value that is
/// not a number).
std::string DegreesLabel(float degrees);

} // namespace Comfort
