#pragma once
// A trigger volume at an exit: the player arriving with almost no notebooks hears the teacher say
// that more are needed, on every such arrival.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <cstdint>
#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
} // namespace engine

class GameControllerScript;

class NeedMoreScript : public engine::Behaviour {
public:
    /// The most notebooks at which the line still plays.
    static constexpr int kMostNotebooks = 1;

    engine::Ref<GameControllerScript> gc;
    engine::Ref<engine::AudioSource> audioDevice;
    /// The teacher's line.
    std::shared_ptr<engine::AudioClip> morvoDoor;

    static void Reflect(engine::TypeBuilder<NeedMoreScript>& t);

    /// Plays `morvoDoor` once (over whatever the source plays) for the player with 0 or 1 notebooks.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Compared only, never followed: the object whose entry played last, and in which frame.
    const engine::GameObject* lastArrival = nullptr;
    int64_t lastArrivalFrame = -1;
};
