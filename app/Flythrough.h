#pragma once
// The --flythrough benchmark: the school's camera flies a fixed tour through every wander spot of
// the halls and rooms (in nearest-next order, along the navigation mesh's paths), one even step a
// frame, in the real window; at the end it reports the median and 95th-percentile frame time on
// stdout and in the log, then quits.

/// Makes the next scene load with wander spots carry the fly-through; call before the engine runs.
void InstallFlythrough();
/// True when the fly-through could not run (no wander spots, no navigation mesh, no camera).
bool FlythroughFailed();
