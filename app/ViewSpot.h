#pragma once
// --view X,Y,Z,YAW,PITCH: holds the main camera at one spot after every frame's late update (the
// player's camera script has had its turn), so a picture of a place can be taken again and again
// with --frames N --screenshot PATH. The player, the HUD and the hand stay as the game has them.

/// A camera spot: position in units, yaw in degrees from +z towards +x, pitch in degrees (positive
/// looks down).
struct ViewSpot {
    float x = 0, y = 0, z = 0, yaw = 0, pitch = 0;
};

/// Reads "X,Y,Z,YAW,PITCH" (five finite numbers, commas between); false for anything else.
bool ParseViewSpot(const char* text, ViewSpot& out);
/// Holds the camera at `spot` in every scene from the next one on; call before the engine runs.
void InstallViewSpot(const ViewSpot& spot);
