#pragma once
// Plays voice clips one after another on one source, so that a character's lines never overlap.
// A clip starts in the first frame the source is silent; at most one starts per frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

#include <array>
#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class AudioQueueScript : public engine::Behaviour {
public:
    /// Most clips the queue holds.
    static constexpr int kCapacity = 100;

    /// The own audio source, taken before the first frame.
    engine::Ref<engine::AudioSource> audioDevice;
    /// Clips waiting; slot 0 plays next.
    int audioInQueue = 0;
    std::array<std::shared_ptr<engine::AudioClip>, kCapacity> audioQueue;

    static void Reflect(engine::TypeBuilder<AudioQueueScript>& t);

    void Start() override;
    void Update() override;

    /// Appends `sound` to the queue; a clip offered while 100 wait is dropped (with a warning).
    void QueueAudio(const std::shared_ptr<engine::AudioClip>& sound);
    /// Drops every waiting clip; the one already playing plays on.
    void ClearAudioQueue();
};
