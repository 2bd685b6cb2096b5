#pragma once
// The skip of the screens around a run (the logo screens, the menu's logo overlay, the game-over
// video): the O key or the left mouse button pressed this frame, or a first touch that began this
// frame, read from the devices themselves whatever the game's controls are set to.

/// True on the frame the player asks to skip a screen.
bool ScreenSkipPressed();
