#pragma once
// The logo screen: the logo fades in, stays while its sound plays, fades out and the menu loads.
// A skip (O, a click, a touch) cuts every step short, so one press leads straight on.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"
#include "engine/core/Routine.h"

#include <string>

namespace engine {
class AudioSource;
class Graphic;
} // namespace engine

class IntroSceneManager : public engine::Behaviour {
public:
    std::string targetSceneName = "MainMenu";
    /// Seconds of game time for each fade.
    float fadeInDuration = 1.0f;
    float fadeOutDuration = 1.0f;
    /// The picture whose alpha fades.
    engine::Ref<engine::Graphic> logoImage;
    engine::Ref<engine::AudioSource> logoAudioSource;
    bool isTransitioning = false;

    static void Reflect(engine::TypeBuilder<IntroSceneManager>& t);

    void Start() override;

private:
    engine::Routine IntroSequence();
    engine::Routine FadeImage(float from, float to, float duration);
    void SetAlpha(float a);
    void LoadTarget();
};
