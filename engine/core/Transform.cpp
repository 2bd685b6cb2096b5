/*
 * Keeps each transform's place relative to its parent and works out world values from it on
 * demand. Setters write the local fields, and Changed then marks this transform and those below it
 * stale; position, rotation and lossyScale refill the cached pose through UpdatePose, while
 * localToWorldMatrix fills a separate matrix cache, both recursing up through the parents. World
 * setters convert into the parent's space and store only local values. Parent and child hold raw
 * pointers to each other, so SetParent and the destructor update both ends.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
// From the back: children are freed last-made first, so the one to drop is usually the last.
void EraseChild(std::vector<Transform*>& children, const Transform* child) {
    for (size_t i = children.size(); i-- > 0;)
        if (children[i] == child) {
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
} // namespace

Transform::~Transform() {
    if (parent_) EraseChild(parent_->children_, this);
    // The children become roots and keep their local values, which from now on are read as world
    // ones.
    for (Transform* c : children_) {
        c->parent_ = nullptr;
        c->Changed();
    }
}

void Transform::Changed() {
    // Already stale: it has changed since it was last worked out, and its stamp says so.
    if (!worldValid_ && !poseValid_) return;
    worldValid_ = false;
    poseValid_ = false;
    changeStamp_ = ++lastStamp_;
    for (Transform* c : children_) c->Changed();
}

void Transform::UpdatePose() const {
    if (poseValid_) return;
    if (parent_) {
        worldPos_ = parent_->TransformPoint(localPosition_);
        worldRot_ = glm::normalize(parent_->rotation() * localRotation_);
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        worldPos_ = localPosition_;
        worldRot_ = localRotation_;
        worldScale_ = localScale_;
    }
    poseValid_ = true;
}

Matrix4 Transform::localToWorldMatrix() const {
    if (worldValid_) return world_;
    // Scale applies first, then rotation, then translation, the same order as in TransformPoint.
    const Matrix4 m = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
    worldValid_ = true;
    return world_;
}

Vector3 Transform::position() const {
    UpdatePose();
    return worldPos_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    UpdatePose();
    return worldRot_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Changed();
}

Vector3 Transform::lossyScale() const {
    UpdatePose();
    return worldScale_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Vector3 local = localPosition_ + localRotation_ * (localScale_ * p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    // Undoes TransformPoint: with position 1 and scale 2 on an axis and no rotation, 3 maps to 7
    // and back through (7 - 1) / 2. An axis with scale 0 has no inverse and gives 0.
    for (int i = 0; i < 3; ++i) v[i] = localScale_[i] != 0 ? v[i] / localScale_[i] : 0;
    return v;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Closer than 1e-6 units, the difference gives no usable direction.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vector3& e, Space space) {
    const Quaternion q = Euler(e);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case below
        // multiplies on the left.
        localRotation_ = glm::normalize(localRotation_ * q);
        Changed();
    } else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    const Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        Changed();
    } else
        SetRotation(q * rotation());
}

void Transform::Translate(const Vector3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return; // would make a cycle
    // Read before the links change; afterwards these getters would give the pose under the new
    // parent.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    if (parent_) EraseChild(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    Changed();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives a local 3; a parent scale of 0 cannot be
        // divided out, so the world value is stored as it is.
        for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? ws[i] / ps[i] : ws[i];
        Changed();
    }
    gameObject_->OnParentChanged();
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name == head) {
            if (slash == std::string_view::npos) return c;
            // Siblings may share a name: when the rest of the path is not found under this child,
            // the search goes on to the next one.
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

} // namespace engine
