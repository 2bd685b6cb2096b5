#pragma once
// The main menu's logo overlay: each time the menu opens, the logo shows for 4 s of real time (so
// also while the time scale is 0), then the menu and its music; O, a click or a touch skips it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class GameObject;
} // namespace engine

class MainMenuIntroManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> logoCanvas;
    engine::Ref<engine::GameObject> mainCanvas;
    engine::Ref<engine::AudioSource> logoAudioSource;
    engine::Ref<engine::AudioSource> menuMusicSource;
    /// Seconds of real time the logo stays.
    float logoDisplayTime = 4.0f;
    bool introFinished = false;

    static void Reflect(engine::TypeBuilder<MainMenuIntroManager>& t);

    void Start() override;

private:
    engine::Routine PlayIntroRoutine();
    void FinishIntro();
};
