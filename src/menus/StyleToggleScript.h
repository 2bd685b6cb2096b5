#pragma once
// A style toggle that unlocks once a story run is beaten: locked, its label says what to beat;
// unlocked, the toggle shows. Either way it stores its state under its key every frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <string>

namespace engine {
class Text;
class Toggle;
} // namespace engine

class StyleToggleScript : public engine::Behaviour {
public:
    engine::Ref<engine::Text> instructionsText;
    /// The name shown in the lock message.
    std::string StyleRequirement;
    engine::Ref<engine::Toggle> setting;
    /// The preference key that must read 1 to unlock.
    std::string playerPrefRequirement;
    /// The preference key the toggle is stored under.
    std::string playerPref;

    static void Reflect(engine::TypeBuilder<StyleToggleScript>& t);

    void Start() override;
    void Update() override;
};
