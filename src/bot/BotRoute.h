#pragma once
// Small pieces of the autoplay bot that need no scene: headings, the corner list it walks, the
// stamina rule for running and the watch that notices when it makes no progress.
#include "engine/core/Math.h"

#include <vector>

namespace BotMath {
/// Heading in degrees of a flat direction (0 looks along +z, 90 along +x); y is ignored.
float YawOf(const engine::Vector3& dir);
/// Smallest signed turn in degrees from heading `from` to heading `to`, in (-180, 180].
float DeltaYaw(float from, float to);
/// Distance in units on the floor plane (y ignored).
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b);
} // namespace BotMath

/// The corners of a planned path and the one being walked to.
class BotPath {
public:
    /// Takes a path's corners (start first); inner corners are moved up to `clearance` units away
    /// from the corner they round, so a wide body does not scrape it. Returns false for an empty list.
    bool Set(std::vector<engine::Vector3> corners, float clearance);
    void Clear();
    bool empty() const { return corners_.empty(); }
    /// Moves on to the next corner while the current one is within `radius` units (flat).
    void Advance(const engine::Vector3& pos, float radius);
    /// The corner being walked to (the last one once all others are passed).
    engine::Vector3 current() const;
    /// Length in units from `pos` through the remaining corners.
    float RemainingLength(const engine::Vector3& pos) const;
    int index() const { return index_; }
    const std::vector<engine::Vector3>& corners() const { return corners_; }

private:
    std::vector<engine::Vector3> corners_;
    int index_ = 0;
};

/// Runs while stamina lasts: stops below `stopBelow` and starts again only above `startAbove`,
/// so that the bot does not flicker between running and walking.
struct RunGate {
    float stopBelow = 10;
    float startAbove = 50;
    bool running = false;
    /// Updates and returns whether to run with this much stamina.
    bool Update(float stamina);
};

/// Notices when the body has not moved `minProgress` units for `window` seconds.
struct StuckWatch {
    float window = 2;
    float minProgress = 1;
    /// Starts watching from `pos`.
    void Reset(const engine::Vector3& pos);
    /// Counts `dt` seconds at `pos`; true (and a fresh start) once the body is stuck.
    bool Update(const engine::Vector3& pos, float dt);

private:
    engine::Vector3 anchor_{0};
    float since_ = 0;
};
