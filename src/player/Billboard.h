#pragma once
// Turns a flat picture to face the main camera about the vertical axis, keeping it upright.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class Camera;
}

class Billboard : public engine::Behaviour {
public:
    static void Reflect(engine::TypeBuilder<Billboard>&) {}

    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> m_Camera;
};
