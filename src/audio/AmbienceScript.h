#pragma once
// Now and then plays a random ambient sound somewhere in the school. The wander picker gives it a
// chance each time a character picks a new place to walk to.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
} // namespace engine

class AmbienceScript : public engine::Behaviour {
public:
    /// Where the ambience object goes before it plays.
    engine::Ref<engine::Transform> aiLocation;
    /// The ambient sounds; at least one.
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;
    engine::Ref<engine::AudioSource> audioDevice;

    static void Reflect(engine::TypeBuilder<AmbienceScript>& t);

    /// One chance in 98 of an ambient sound, never over one still playing; the first and last
    /// sounds come half as often as each of the others.
    void PlayAudio();
};
