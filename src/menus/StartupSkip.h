#pragma once
// The start-up screens' skip test: the O key or the left mouse button pressed this frame, or a first
// touch that began this frame.

/// True on the frame the player asks to skip a start-up screen.
bool StartupSkipPressed();
