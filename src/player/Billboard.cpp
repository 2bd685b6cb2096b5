/*
 * Looks the main camera up once in Start and copies only its yaw in LateUpdate, so the camera's
 * pitch does not tilt the picture.
 */
#include "src/player/Billboard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"

using namespace engine;

VORTELAK_COMPONENT(Billboard);

void Billboard::Start() { m_Camera = Camera::main(); }

void Billboard::LateUpdate() {
    if (!m_Camera) return;
    transform().SetRotation(Euler(0, m_Camera->transform().eulerAngles().y, 0));
}
