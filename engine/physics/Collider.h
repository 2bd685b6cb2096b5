#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsSystem;
class Rigidbody;
struct ColliderBody;

/// Shape parameters in the collider's own units, before the transform's scale.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vector3 size{0}; ///< box: full size
    float radius = 0;
    float height = 0;
    int direction = 1;    ///< capsule axis: 0 X, 1 Y, 2 Z
    uint64_t version = 0; ///< mesh: bumped when the triangles change
    bool operator==(const ColliderShape&) const = default;
};

/// A solid or trigger shape that follows its object's transform. Its layer is the object's layer.
/// While not active and enabled it is out of the world: no queries, no blocking, no contacts.
class Collider : public Component {
public:
    /// Meets others without blocking them and reports enter/stay/exit moments.
    bool isTrigger = false;
    /// Offset of the shape from the object's origin, in the object's local units.
    Vector3 center{0};

    ~Collider() override;

    /// The object's layer (0 to 31).
    int layer() const;
    /// The rigid body that carries this collider (on its object or a parent), or null.
    Rigidbody* attachedRigidbody() const;
    /// World position of the shape's centre.
    Vector3 worldCenter() const;
    /// True while the collider takes part in the world (active, enabled and with a usable shape).
    bool inWorld() const { return body_ != nullptr; }

    /// Shape parameters the world builds from; used by the physics system.
    virtual ColliderShape shape() const = 0;

    static void Reflect(TypeBuilder<Collider>& t);

protected:
    void EngineEnable() override;
    void EngineDisable(bool objectDeactivated) override;

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;
    ColliderBody* body_ = nullptr;
};

} // namespace engine
