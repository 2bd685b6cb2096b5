#pragma once
// An agent's walking state on the mesh; shared by the agent and the system that moves it.
#include "engine/core/Math.h"

#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>

namespace engine {

struct AgentState {
    static constexpr int kMaxPath = 256;
    static constexpr int kMaxCorners = 16;
    dtPathCorridor corridor;
    bool placed = false;      // stands on the mesh
    uint64_t meshVersion = 0; // mesh it was placed and planned on
    bool hasDestination = false;
    bool hasPath = false;
    Vector3 destination{0};   // as given
    Vector3 plannedTarget{0}; // the mesh point the path ends at
    bool pathComplete = false;
    float sinceReplan = 0;
    Vector3 velocity{0}; // reported: last frame's motion / time
    Vector3 steer{0};    // steering velocity carried between frames
    bool overrideVelocity = false;
    Vector3 forcedVelocity{0};
    Vector3 lastWritten{NAN}; // transform position we last set (detects scripts moving it)
    Vector3 corners[kMaxCorners];
    int cornerCount = 0;
    bool cornersReachEnd = true; // the last corner found is the path's end

    AgentState() { corridor.init(kMaxPath); }
};

} // namespace engine
