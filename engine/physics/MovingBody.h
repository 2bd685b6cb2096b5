#pragma once

namespace engine {

class GameObject;

/// Marks a component that moves its object by itself (a navigation agent): the object's colliders
/// then count as moving, so their trigger contacts are reported even before the first move.
class MovingBody {
public:
    virtual ~MovingBody() = default;
    /// Tells the physics world that `go` gained or lost a self-moving component; call from
    /// OnEnable and OnDisable of such components.
    static void Announce(GameObject& go);
};

} // namespace engine
