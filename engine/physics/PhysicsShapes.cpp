// Shapes: turns a collider's shape fields and world scale into a Bullet shape (boxes, spheres,
// capsules along X/Y/Z, scaled triangle meshes), and the shape tests the other stages share: is a
// point inside a primitive (rays skip what they start in), do two convex shapes touch (GJK only).
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

namespace engine::physics_detail {

bool InsideShape(const ColliderBody& b, const btVector3& worldPoint) {
    const btVector3 p = b.object.getWorldTransform().invXform(worldPoint);
    const Vector3 l = Gl(p);
    switch (b.kind) {
    case ColliderShape::Kind::Box:
        return std::abs(l.x) < b.halfExtents.x && std::abs(l.y) < b.halfExtents.y &&
               std::abs(l.z) < b.halfExtents.z;
    case ColliderShape::Kind::Sphere:
        return glm::dot(l, l) < b.radius * b.radius;
    case ColliderShape::Kind::Capsule: {
        Vector3 q = l;
        q[b.axis] = std::max(0.0f, std::abs(q[b.axis]) - b.halfSegment);
        return glm::dot(q, q) < b.radius * b.radius;
    }
    default:
        return false;
    }
}

bool BuildShape(ColliderBody& b, const ColliderShape& d, const Vector3& scaleIn, const Collider& c) {
    b.shape.reset();
    b.meshShape.reset();
    b.meshArray.reset();
    b.kind = ColliderShape::Kind::None;
    const Vector3 s = glm::abs(scaleIn);
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        const Vector3 h = glm::abs(d.size) * s * 0.5f;
        if (h.x <= 0 || h.y <= 0 || h.z <= 0) return false;
        auto box = std::make_unique<btBoxShape>(Bt(h));
        box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
        b.shape = std::move(box);
        b.halfExtents = h;
        break;
    }
    case ColliderShape::Kind::Sphere: {
        const float r = std::abs(d.radius) * std::max({s.x, s.y, s.z});
        if (r <= 0) return false;
        b.shape = std::make_unique<btSphereShape>(r);
        b.radius = r;
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::abs(d.radius) * across;
        const float h = std::abs(d.height) * s[axis];
        if (r <= 0) return false;
        const float seg = std::max(0.0f, h - 2 * r);
        if (axis == 0)
            b.shape = std::make_unique<btCapsuleShapeX>(r, seg);
        else if (axis == 2)
            b.shape = std::make_unique<btCapsuleShapeZ>(r, seg);
        else
            b.shape = std::make_unique<btCapsuleShape>(r, seg);
        b.radius = r;
        b.halfSegment = seg * 0.5f;
        b.axis = axis;
        break;
    }
    case ColliderShape::Kind::Mesh: {
        auto* mc = dynamic_cast<const MeshCollider*>(&c);
        if (!mc || mc->triangleCount() == 0 || s.x <= 0 || s.y <= 0 || s.z <= 0) return false;
        b.meshVertices.clear();
        for (const Vector3& v : mc->vertices()) b.meshVertices.insert(b.meshVertices.end(), {v.x, v.y, v.z});
        b.meshIndices.clear();
        const auto& idx = mc->indices();
        const size_t nv = mc->vertices().size();
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            if (idx[i] < nv && idx[i + 1] < nv && idx[i + 2] < nv)
                b.meshIndices.insert(b.meshIndices.end(), {int(idx[i]), int(idx[i + 1]), int(idx[i + 2])});
        if (b.meshIndices.empty()) return false;
        b.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            int(b.meshIndices.size() / 3), b.meshIndices.data(), int(3 * sizeof(int)),
            int(mc->vertices().size()), b.meshVertices.data(), int(3 * sizeof(float)));
        auto bvh = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
        if (s == Vector3(1)) {
            b.shape = std::move(bvh);
        } else {
            b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), Bt(s));
            b.meshShape = std::move(bvh);
        }
        break;
    }
    default:
        return false;
    }
    b.kind = d.kind;
    return true;
}

namespace {
// True when `shape`'s inner shape (Bullet's shape less its margin) holds its own origin.
bool CoreHoldsOrigin(const btCollisionShape& shape) {
    const int t = shape.getShapeType();
    return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE || t == CAPSULE_SHAPE_PROXYTYPE;
}

// A sure overlap without GJK: `other`'s origin lies within `box`'s inner box grown by the reach.
// That origin is a point of `other`'s inner shape, so the inner shapes are at most that far apart,
// which is the test below. Stacked agents and anything inside a room volume pass it.
bool OriginWithinBox(const btCollisionObject& box, const btCollisionObject& other, float reach) {
    // Kept a little short of the reach, so GJK still decides every case that is nearly a graze.
    const float r = reach - 1e-3f;
    if (r <= 0) return false;
    const auto& shape = static_cast<const btBoxShape&>(*box.getCollisionShape());
    const btVector3 q = box.getWorldTransform().invXform(other.getWorldTransform().getOrigin());
    const btVector3& h = shape.getHalfExtentsWithoutMargin();
    btVector3 out(0, 0, 0);
    for (int i = 0; i < 3; ++i) out[i] = std::max(std::abs(q[i]) - h[i], btScalar(0));
    return out.length2() < r * r;
}
} // namespace

// Whether two convex shapes overlap, by GJK distance alone: the full contact (EPA) is only needed
// to push things apart, and costs most of a step when triggers rest on the floor.
bool ConvexOverlap(const btCollisionObject& a, const btCollisionObject& b, float slack) {
    // Not convex: say "maybe", so that the caller's full contact test decides.
    if (!IsConvex(a) || !IsConvex(b)) return true;
    // Bullet's convex shape types all derive from btConvexShape; no cast check per pair.
    auto* ca = static_cast<const btConvexShape*>(a.getCollisionShape());
    auto* cb = static_cast<const btConvexShape*>(b.getCollisionShape());
    const float reach = ca->getMargin() + cb->getMargin() + slack;
    if (ca->getShapeType() == BOX_SHAPE_PROXYTYPE && CoreHoldsOrigin(*cb) && OriginWithinBox(a, b, reach))
        return true;
    if (cb->getShapeType() == BOX_SHAPE_PROXYTYPE && CoreHoldsOrigin(*ca) && OriginWithinBox(b, a, reach))
        return true;
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(ca, a.getWorldTransform(), cb, b.getWorldTransform(), btVector3(1, 0, 0),
                                   r))
        return true;
    return r.distance <= reach;
}

} // namespace engine::physics_detail
