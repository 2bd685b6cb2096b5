#pragma once
// Six planes of a view and the box around its corners, for box tests. The corner box rejects the
// boxes that wrap round an edge of the view without being wholly outside any one plane, and tells a
// grid which of its squares a view can reach.
#include "engine/core/Math.h"

#include <array>
#include <cmath>

namespace engine {

struct Frustum {
    std::array<Vector4, 6> planes{};       ///< inside where dot(plane.xyz, p) + plane.w >= 0
    Vector3 boxMin{-1e30f}, boxMax{1e30f}; ///< around the eight corners (everything when not finite)

    /// The planes and corner box of a clip matrix (projection × view), GL depth range.
    static Frustum FromMatrix(const Matrix4& m) {
        Frustum f;
        const glm::mat4 t = glm::transpose(m); // t[i] is row i of m
        f.planes[0] = t[3] + t[0];
        f.planes[1] = t[3] - t[0];
        f.planes[2] = t[3] + t[1];
        f.planes[3] = t[3] - t[1];
        f.planes[4] = t[3] + t[2];
        f.planes[5] = t[3] - t[2];
        for (auto& p : f.planes) {
            const float l = glm::length(Vector3(p));
            if (l > 0) p /= l;
        }
        const Matrix4 inv = glm::inverse(m);
        Vector3 mn(1e30f), mx(-1e30f);
        for (int k = 0; k < 8; ++k) {
            const Vector4 c = inv * Vector4(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1, 1);
            if (!(c.w > 0) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
                return f; // a corner at or behind the eye: the planes alone decide
            const Vector3 p = Vector3(c) / c.w;
            mn = glm::min(mn, p);
            mx = glm::max(mx, p);
        }
        f.boxMin = mn;
        f.boxMax = mx;
        return f;
    }
    /// False when the box is outside the corner box or wholly outside one plane.
    bool Intersects(const Vector3& mn, const Vector3& mx) const {
        if (mx.x < boxMin.x || mn.x > boxMax.x || mx.y < boxMin.y || mn.y > boxMax.y || mx.z < boxMin.z ||
            mn.z > boxMax.z)
            return false;
        for (const auto& p : planes) {
            const Vector3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
            if (glm::dot(Vector3(p), v) + p.w < 0) return false;
        }
        return true;
    }
};

/// Box of `mn`..`mx` moved by `m` (the axis-aligned box around the moved corners).
inline void TransformBox(const Matrix4& m, const Vector3& mn, const Vector3& mx, Vector3& outMin,
                         Vector3& outMax) {
    const Vector3 c = (mn + mx) * 0.5f, e = (mx - mn) * 0.5f;
    const Vector3 wc = Vector3(m * Vector4(c, 1));
    const glm::mat3 a(m);
    const Vector3 we = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
    outMin = wc - we;
    outMax = wc + we;
}

} // namespace engine
