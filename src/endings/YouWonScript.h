#pragma once
// The win screen: plays its sound (unless Null has been beaten) and goes back to the menu after
// 10 seconds.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class AudioSource;
}

class YouWonScript : public engine::Behaviour {
public:
    static constexpr float kShowSeconds = 10;

    /// Seconds of game time left on the screen; 10 before the first frame.
    float delay = kShowSeconds;
    /// The win sound; may be empty.
    engine::Ref<engine::AudioSource> device;

    static void Reflect(engine::TypeBuilder<YouWonScript>& t);

    /// Sets the delay and plays `device` when "NullDefeated" reads 0.
    void Start() override;
    /// Counts down by game time; at 0 or below loads "MainMenu" (once).
    void Update() override;

private:
    bool leaving_ = false;
};
