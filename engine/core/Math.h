#pragma once
// Vector and rotation helpers in the game's left-handed frame: +X right, +Y up, +Z forward.
// The numbers match the usual rotation matrices, so glm's maths is used as it is; only the view
// matrix flips Z.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Color = glm::vec4;
using Matrix4 = glm::mat4;

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 right{1, 0, 0};
} // namespace vec3

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

/// Rotation from Euler angles in degrees, applied roll (z), then pitch (x), then yaw (y).
Quaternion Euler(float pitchX, float yawY, float rollZ);
/// Rotation from Euler angles in degrees given as a vector (x, y, z).
inline Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
/// Euler angles in degrees, each in [0, 360), that rebuild the rotation with Euler().
Vector3 EulerAngles(const Quaternion& q);
/// Rotation that turns +Z onto `forward` with `up` as near to up as possible; identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
/// Rotation of `degrees` about `axis` (need not be normalised).
Quaternion AngleAxis(float degrees, const Vector3& axis);

/// Rounds to the nearest whole number, an exact half going to the even neighbour.
float RoundHalfEven(float v);
/// Clamps to [0, 1].
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// Linear blend with the parameter clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline Color LerpColor(const Color& a, const Color& b, float t) { return a + (b - a) * Clamp01(t); }
/// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
/// Unsigned angle in degrees between two directions.
float Angle(const Vector3& a, const Vector3& b);
/// Distance between two points.
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
/// Distance from point `p` to the axis-aligned box `mn`..`mx`, in units (0 inside).
inline float BoxDistance(const Vector3& p, const Vector3& mn, const Vector3& mx) {
    return glm::length(glm::max(glm::max(mn - p, p - mx), Vector3(0)));
}
/// Normalised copy, or zero for a (near) zero vector.
Vector3 SafeNormalize(const Vector3& v);

} // namespace engine

namespace engine {
/// A half-line: origin and a unit direction.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(SafeNormalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};
} // namespace engine
