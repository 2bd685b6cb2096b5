#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (full lengths in local units) around `center`.
class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};

    ColliderShape shape() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t);
};

} // namespace engine
