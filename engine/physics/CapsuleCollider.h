#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule of `radius` and total `height` along local axis `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape shape() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

} // namespace engine
