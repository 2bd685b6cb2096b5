#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class Space { Self, World };

/// Position, rotation and scale of a game object, relative to its parent.
class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return *gameObject_; }

    /// World position in units.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Changed();
    }

    /// World rotation.
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }

    /// World Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) {
        localRotation_ = Euler(e);
        Changed();
    }

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Changed();
    }
    /// World scale, ignoring any shear from rotated parents.
    Vector3 lossyScale() const;

    /// World directions of the local +Z, +X and +Y axes.
    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 right() const { return rotation() * vec3::right; }
    Vector3 up() const { return rotation() * vec3::up; }
    /// Turns the object so that its forward is `dir` (world up kept as up).
    void SetForward(const Vector3& dir) { SetRotation(LookRotation(dir)); }

    /// Turns forward onto `target` (a world point) with `worldUp` as up; does nothing when on the target.
    void LookAt(const Vector3& target, const Vector3& worldUp = vec3::up);
    void LookAt(const Transform& target, const Vector3& worldUp = vec3::up) {
        LookAt(target.position(), worldUp);
    }
    /// Rotates by Euler angles in degrees about the object's own axes (Space::Self) or the world's.
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(float x, float y, float z, Space space = Space::Self) { Rotate(Vector3(x, y, z), space); }
    /// Rotates by `degrees` about `axis` in the given space.
    void Rotate(const Vector3& axis, float degrees, Space space);
    /// Moves by `delta`, in the object's own axes (Space::Self) or the world's.
    void Translate(const Vector3& delta, Space space = Space::Self);

    /// Local point to world point.
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Local direction to world direction (rotation only).
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    /// Local to world matrix (translation, rotation and scale of the whole chain); kept until this
    /// transform or one above it changes.
    Matrix4 localToWorldMatrix() const;
    /// Changes whenever the world pose may have changed since it was last worked out (a change to
    /// this transform or one above it); equal stamps mean the same pose.
    uint64_t changeStamp() const { return changeStamp_; }

    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Child by name, or by a path of names separated by '/'; inactive children included.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

private:
    GameObject* gameObject_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The world matrix, worked out on first use after a change. A valid matrix below means a valid
    // one above (working out a child's works out its parents'), so a change stops at the first
    // stale transform on its way down.
    mutable Matrix4 world_{1};
    mutable bool worldValid_ = false;
    // The world position, rotation and scale, kept the same way (physics reads them for every
    // moving collider every step). Worked out exactly as without the cache.
    mutable Vector3 worldPos_{0, 0, 0};
    mutable Quaternion worldRot_{1, 0, 0, 0};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable bool poseValid_ = false;
    uint64_t changeStamp_ = 0;
    static inline uint64_t lastStamp_ = 0;
    void UpdatePose() const;
    /// Marks the world matrix and pose of this transform and of everything below it stale.
    void Changed();
};

} // namespace engine
