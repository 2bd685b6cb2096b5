#pragma once
// The aiming ray that item use, pickups, notebooks, doors and the hand share: from the main camera
// through the screen centre (each half of the screen size rounded down to a whole pixel), of
// unlimited length, on the default layers (the ignore-raycast layer is skipped), triggers included.
#include <string_view>

namespace engine {
class Collider;
class GameObject;
} // namespace engine

/// What the aiming ray met first.
struct AimHit {
    engine::Collider* collider = nullptr;
    engine::GameObject* object = nullptr;

    /// `object` when it carries `tag`, else its nearest ancestor that does; null when none does.
    /// A door's tag sits on its root while the ray meets the click collider below it.
    engine::GameObject* Tagged(std::string_view tag) const;
};

/// Casts the aiming ray; false (and `hit` empty) without a main camera or when it meets nothing.
bool CastAimRay(AimHit& hit);
