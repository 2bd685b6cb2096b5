/*
 * Converts between Euler angles, directions and quaternions, and steps or measures numbers, angles
 * and vectors. Callers pass degrees, which become radians for the trigonometry. Euler and
 * EulerAngles rely on the same order, yaw * pitch * roll, so a change to one needs the same change
 * in the other. Near-zero lengths and sines or cosines just past 1 are caught before they can turn
 * into NaN.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quaternion Euler(float pitchX, float yawY, float rollZ) {
    const Quaternion yaw = glm::angleAxis(yawY * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion pitch = glm::angleAxis(pitchX * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion roll = glm::angleAxis(rollZ * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return glm::normalize(yaw * pitch * roll);
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    // fmod keeps the sign, so -90 stays -90 and becomes 270 here.
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-9 plus 360 rounds to exactly 360, which must become 0 to stay in
    // range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    // Decompose R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    const float r12 = m[2][1]; // row 1, col 2 = -sin(pitch)
    float sp = -r12;
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sp = sp > 1 ? 1 : (sp < -1 ? -1 : sp);
    const float pitch = std::asin(sp);
    float yaw, roll;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same
    // axis and cannot be told apart. Pitch 90, yaw 30, roll 10 comes back as yaw 20, roll 0, which
    // is the same rotation.
    if (std::fabs(sp) < 0.9999f) {
        yaw = std::atan2(m[2][0], m[2][2]);  // r02, r22
        roll = std::atan2(m[0][1], m[1][1]); // r10, r11
    } else {
        // Gimbal lock: put everything into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    return Vector3(Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg));
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forwardIn);
    Vector3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along up: pick any right that is perpendicular.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u already has length 1.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    if (glm::dot(axis, axis) < 1e-12f) return Quaternion(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

float RoundHalfEven(float v) { return std::nearbyint(v); } // default rounding mode is to-nearest-even

float MoveTowards(float current, float target, float maxDelta) {
    // Stops on the target instead of passing it: with a step of 3 towards 10, 2 gives 5 and 9
    // gives 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    // From 350 to 10 the raw difference is -340, which becomes 20. Exactly -180 turns into 180, so
    // a half turn has one answer.
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Angle(const Vector3& a, const Vector3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    // A zero vector has no direction; 0 is returned instead of dividing by its length.
    if (la < 1e-9f || lb < 1e-9f) return 0;
    float c = glm::dot(a, b) / (la * lb);
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c) * kRad2Deg;
}

Vector3 SafeNormalize(const Vector3& v) {
    const float l = glm::length(v);
    return l < 1e-9f ? Vector3(0) : v / l;
}

} // namespace engine
