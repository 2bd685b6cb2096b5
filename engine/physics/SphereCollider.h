#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` local units around `center` (scaled by the largest scale axis).
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t);
};

} // namespace engine
