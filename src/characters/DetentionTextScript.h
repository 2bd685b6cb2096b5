#pragma once
// The HUD line of a detention: while the office door is locked it tells the player how many whole
// seconds remain, and it is empty otherwise.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <string>

namespace engine {
class Text;
} // namespace engine

class DoorLink;

class DetentionTextScript : public engine::Behaviour {
public:
    /// The door whose lock is shown; any door of the scene when left unset.
    engine::Ref<DoorLink> door;
    /// Its own label, taken before the first frame.
    engine::Ref<engine::Text> text;

    static void Reflect(engine::TypeBuilder<DetentionTextScript>& t);

    void Start() override;
    void Update() override;

    /// The label for `lockTime` seconds of lock left: empty at 0 or below, else the seconds rounded up.
    static std::string Label(float lockTime);
};
