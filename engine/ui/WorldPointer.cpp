// Finds the 3D object under the pointer for OnMouseEnter/Over/Exit/Down: a ray from the main camera
// through the pointer into the physics world, as far as the camera draws.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
GameObject* PickWorld(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam || !cam->hasDepthRange()) return nullptr;
    RaycastHit hit;
    const int mask = cam->cullingMask & Physics::kDefaultRaycastLayers;
    if (!Physics::Raycast(cam->ScreenPointToRay(screen), hit, cam->farClipPlane, mask)) return nullptr;
    return hit.gameObject();
}

const bool kInstalled = [] {
    UiSystem::SetWorldPicker(&PickWorld);
    return true;
}();
} // namespace
} // namespace engine
