#pragma once
// Follows an object at the offset measured before the first frame, taking its rotation; for scenes
// without the full player.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class GameObject;
}

class CameraScript_Simple : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> player;

    static void Reflect(engine::TypeBuilder<CameraScript_Simple>& t);

    void Start() override;
    void LateUpdate() override;

    /// Own position minus the followed object's, in world units.
    engine::Vector3 offset() const { return offset_; }

private:
    engine::Vector3 offset_{0, 0, 0};
};
