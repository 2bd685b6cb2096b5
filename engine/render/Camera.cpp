/*
 * Turns a camera's settings and transform into view and projection matrices, and uses them to
 * convert between world points and window pixels and to test boxes for visibility. A shared
 * registry lists the enabled cameras: enabling adds one, disabling or destruction removes it, and
 * main and allCameras read from it.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Frustum.h"
#include "engine/render/Registry.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

Camera::~Camera() { Registry<Camera>::Remove(this); }

void Camera::EngineEnable() {
    Registry<Camera>::Add(this);
    Behaviour::EngineEnable();
}

void Camera::EngineDisable(bool objectDeactivated) {
    Registry<Camera>::Remove(this);
    Behaviour::EngineDisable(objectDeactivated);
}

// The first match in registry order wins, so a disabled camera is not found even when it has the
// tag.
Camera* Camera::main() {
    for (Camera* c : Registry<Camera>::items())
        if (c->gameObject().CompareTag("MainCamera") && !c->destroyPending()) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Registry<Camera>::items(); }

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Matrix4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Built from position and rotation alone, so the object's scale does not distort the view.
    const Matrix4 world = glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The game's +Z forward becomes GL's -Z forward.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(world);
}

Matrix4 Camera::projectionMatrix() const {
    // Unusable planes are replaced to keep the projection invertible: near 0 and far 0 become 0.01
    // and 0.02.
    const float n = nearClipPlane > 0 ? nearClipPlane : 0.01f;
    const float f = farClipPlane > n ? farClipPlane : n + 0.01f;
    const float fov = Clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspective(fov * kDeg2Rad, aspect(), n, f);
}

Ray Camera::ScreenPointToRay(Vector2 pixel) const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float n = nearClipPlane > 0 ? nearClipPlane : 0.01f;
    // A far plane closed to 0 must not bend the ray: aim with a usable depth range.
    const Matrix4 proj = glm::perspective(Clamp(fieldOfView, 0.01f, 179.0f) * kDeg2Rad, aspect(), n,
                                          std::max(farClipPlane, n + 1.0f));
    const Matrix4 inv = glm::inverse(proj * viewMatrix());
    // Pixel y counts upwards from the bottom edge. In an 800 by 600 window, pixel (600, 150)
    // becomes (0.5, -0.5), right of and below the centre.
    const float x = pixel.x / w * 2 - 1, y = pixel.y / h * 2 - 1;
    Vector4 a = inv * Vector4(x, y, -1, 1), b = inv * Vector4(x, y, 1, 1);
    const Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    return Ray(pa, pb - pa);
}

// x and y are pixels, z is the distance along the camera's forward axis. A negative z means the
// point is behind the camera, where x and y come out mirrored, so check z first.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 clip = viewProjectionMatrix() * Vector4(world, 1);
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vector3 ndc = Vector3(clip) / w;
    const Transform& t = transform();
    return Vector3((ndc.x + 1) * 0.5f * Screen::width(), (ndc.y + 1) * 0.5f * Screen::height(),
                   glm::dot(world - t.position(), t.forward()));
}

bool Camera::SeesBox(const Vector3& mn, const Vector3& mx) const {
    // projectionMatrix would replace an empty depth range with a thin valid one, so that case is
    // settled before the frustum is built.
    if (!hasDepthRange()) return false;
    return Frustum::FromMatrix(viewProjectionMatrix()).Intersects(mn, mx);
}

VORTELAK_COMPONENT(Camera);

} // namespace engine
