#pragma once
// A menu button's click sound, played once per click on the audio source of the button's object
// (set up as a plain, non-spatial interface sound).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Button;
} // namespace engine

class ButtonSoundManager : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> clickSound;

    static void Reflect(engine::TypeBuilder<ButtonSoundManager>& t);

    void Awake() override;
    void Start() override;
    /// Plays the click sound once, or warns when the clip or the source is missing.
    void PlayClickSound();

private:
    engine::Ref<engine::Button> button_;
    engine::Ref<engine::AudioSource> source_;
};
