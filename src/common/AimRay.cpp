/*
 * Turns the middle of the screen into a hit in the world, then lets the caller climb from the
 * object hit to the ancestor that carries a tag.
 */
#include "src/common/AimRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

GameObject* AimHit::Tagged(std::string_view tag) const {
    for (GameObject* go = object; go;) {
        if (go->CompareTag(tag)) return go;
        Transform* up = go->transform().parent();
        go = up ? &up->gameObject() : nullptr;
    }
    return nullptr;
}

bool CastAimRay(AimHit& hit) {
    // Cleared first, so neither early return leaves an earlier hit behind.
    hit = AimHit{};
    Camera* cam = Camera::main();
    if (!cam) return false;
    // Integer division: a width of 1365 gives 682, not 682.5.
    const Vector2 centre(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2));
    RaycastHit ray;
    if (!Physics::Raycast(cam->ScreenPointToRay(centre), ray)) return false;
    hit.collider = ray.collider;
    hit.object = ray.gameObject();
    return hit.object != nullptr;
}
