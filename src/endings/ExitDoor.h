#pragma once
// A hook for scene events: switches off the collider of an exit door.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class GameObject;
}

class ExitDoor : public engine::Behaviour {
public:
    /// The door; its first collider is the one switched off.
    engine::Ref<engine::GameObject> exitDoorObject;

    static void Reflect(engine::TypeBuilder<ExitDoor>& t);

    /// Disables the door's collider and logs it; nothing without the object or its collider.
    void DisableExitDoor();
};
