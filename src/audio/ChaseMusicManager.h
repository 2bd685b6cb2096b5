#pragma once
// The chase track: starts looping on its own audio source once the third notebook is taken and goes
// silent for good at the sixteenth, or never plays at all in the glitch style.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class AudioSource;
}

class GameControllerScript;

class ChaseMusicManager : public engine::Behaviour {
public:
    /// The own audio source (taken before the first frame when unset); its clip is the chase track.
    engine::Ref<engine::AudioSource> audioSource;
    /// The play scene's controller, searched for in the scene until one is found.
    engine::Ref<GameControllerScript> gameController;
    /// The track has been started.
    bool hasStarted = false;
    /// The track is off for the rest of the scene.
    bool hasPermanentlyStopped = false;

    static void Reflect(engine::TypeBuilder<ChaseMusicManager>& t);

    void Start() override;
    void Update() override;

private:
    void StopPermanently();
};
