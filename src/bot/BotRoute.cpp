/*
 * Does the geometry and timing behind the bot's walking. BotPath::Set stores the shifted corners,
 * Advance moves an index along them, and current and RemainingLength read from that index.
 * Distances ignore height throughout.
 */
#include "src/bot/BotRoute.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace BotMath {

float YawOf(const Vector3& dir) { return std::atan2(dir.x, dir.z) * 57.29578f; }

float DeltaYaw(float from, float to) {
    // fmod keeps the sign of its first argument, so d lies within (-360, 360) and one correction
    // is enough: from 350 to 10 gives -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace BotMath

namespace {
Vector3 FlatUnit(const Vector3& v) {
    const float l = std::hypot(v.x, v.z);
    return l > 1e-5f ? Vector3(v.x / l, 0, v.z / l) : Vector3(0);
}
} // namespace

bool BotPath::Set(std::vector<Vector3> corners, float clearance) {
    corners_ = std::move(corners);
    // Corner 0 is the start, so walking aims at corner 1 unless the path has a single point.
    index_ = corners_.size() > 1 ? 1 : 0;
    // Inner corners lie on the inside of a bend; push each towards the outside of its bend.
    std::vector<Vector3> moved = corners_;
    for (size_t i = 1; i + 1 < corners_.size(); ++i) {
        const Vector3 in = FlatUnit(corners_[i] - corners_[i - 1]);
        const Vector3 out = FlatUnit(corners_[i + 1] - corners_[i]);
        // For a right-angle turn in - out has length 1.41, so the push is 1.06 times clearance and
        // gets trimmed to clearance below; a gentler bend is pushed less.
        Vector3 push = (in - out) * (clearance * 0.75f);
        const float l = std::hypot(push.x, push.z);
        if (l > clearance) push *= clearance / l;
        moved[i] += push;
    }
    corners_ = std::move(moved);
    return !corners_.empty();
}

void BotPath::Clear() {
    corners_.clear();
    index_ = 0;
}

void BotPath::Advance(const Vector3& pos, float radius) {
    // Stops at the last corner, which keeps index_ valid for current().
    while (index_ + 1 < static_cast<int>(corners_.size()) &&
           BotMath::FlatDistance(pos, corners_[static_cast<size_t>(index_)]) <= radius)
        ++index_;
}

Vector3 BotPath::current() const {
    return corners_.empty() ? Vector3(0) : corners_[static_cast<size_t>(index_)];
}

float BotPath::RemainingLength(const Vector3& pos) const {
    if (corners_.empty()) return 0;
    float len = BotMath::FlatDistance(pos, corners_[static_cast<size_t>(index_)]);
    for (size_t i = static_cast<size_t>(index_) + 1; i < corners_.size(); ++i)
        len += BotMath::FlatDistance(corners_[i - 1], corners_[i]);
    return len;
}

bool RunGate::Update(float stamina) {
    // Between the thresholds the state holds: with 10 and 50, stamina 30 keeps a runner running
    // and a walker walking.
    if (running && stamina < stopBelow) running = false;
    if (!running && stamina > startAbove) running = true;
    return running;
}

void StuckWatch::Reset(const Vector3& pos) {
    anchor_ = pos;
    since_ = 0;
}

bool StuckWatch::Update(const Vector3& pos, float dt) {
    // Progress is measured from the anchor, so pacing to and fro within minProgress still counts
    // as stuck.
    if (BotMath::FlatDistance(pos, anchor_) >= minProgress) {
        Reset(pos);
        return false;
    }
    since_ += dt;
    if (since_ < window) return false;
    Reset(pos);
    return true;
}
