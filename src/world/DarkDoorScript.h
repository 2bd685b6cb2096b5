#pragma once
// The lamp beside a swinging door: one material while the door is open, another while it is
// locked, a third otherwise.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

class SwingingDoorScript;

class DarkDoorScript : public engine::Behaviour {
public:
    engine::Ref<SwingingDoorScript> door;
    /// The lamp's renderer.
    engine::Ref<engine::MeshRenderer> mesh;
    /// Closed.
    std::shared_ptr<engine::Material> lightDoo0;
    /// Open.
    std::shared_ptr<engine::Material> lightDoo60;
    /// Locked.
    std::shared_ptr<engine::Material> lightDooLock;

    static void Reflect(engine::TypeBuilder<DarkDoorScript>& t);

    /// Shows the door's state: open before locked before closed.
    void Update() override;
};
