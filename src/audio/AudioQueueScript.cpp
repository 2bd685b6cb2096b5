/*
 * Feeds one source from a fixed array used as a queue. QueueAudio writes at the count and raises
 * it; Update waits for silence, plays slot 0 and moves the rest down.
 */
#include "src/audio/AudioQueueScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <string>

using namespace engine;

void AudioQueueScript::Reflect(TypeBuilder<AudioQueueScript>& t) {
    VORTELAK_FIELDS(t, audioDevice, audioInQueue, audioQueue);
    VORTELAK_METHODS(t, QueueAudio, ClearAudioQueue);
}

void AudioQueueScript::Start() { audioDevice = GetComponent<AudioSource>(); }

void AudioQueueScript::Update() {
    // Scene data may give any count; the queue never reads past its slots.
    audioInQueue = std::clamp(audioInQueue, 0, kCapacity);
    if (!audioDevice || audioDevice->isPlaying() || audioInQueue == 0) return;
    // An empty slot plays nothing but still uses up its turn.
    if (audioQueue[0]) audioDevice->PlayOneShot(audioQueue[0]);
    // With three waiting, slots 1 and 2 move to 0 and 1, the count drops to 2 and slot 2 is
    // cleared. With one waiting the range is empty.
    std::move(audioQueue.begin() + 1, audioQueue.begin() + audioInQueue, audioQueue.begin());
    --audioInQueue;
    audioQueue[static_cast<size_t>(audioInQueue)].reset();
}

void AudioQueueScript::QueueAudio(const std::shared_ptr<AudioClip>& sound) {
    // The count can come from scene data, so it is bounded before it serves as an index.
    audioInQueue = std::clamp(audioInQueue, 0, kCapacity);
    if (audioInQueue >= kCapacity) {
        Log::Warning("AudioQueueScript '" + gameObject().name + "': sıra dolu (" + std::to_string(kCapacity) +
                     " ses), \"" + (sound ? sound->name() : std::string("boş")) + "\" eklenmedi");
        return;
    }
    audioQueue[static_cast<size_t>(audioInQueue)] = sound;
    ++audioInQueue;
}

void AudioQueueScript::ClearAudioQueue() {
    for (auto& clip : audioQueue) clip.reset();
    audioInQueue = 0;
}

VORTELAK_COMPONENT(AudioQueueScript);
