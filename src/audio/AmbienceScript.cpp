/*
 * Makes ambient sound rare by drawing the chance first, so most calls to PlayAudio end there. Only
 * a winning draw with a silent source moves the object and picks a clip.
 */
#include "src/audio/AmbienceScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

using namespace engine;

void AmbienceScript::Reflect(TypeBuilder<AmbienceScript>& t) {
    VORTELAK_REQUIRED_FIELDS(t, sounds, audioDevice);
    VORTELAK_FIELDS(t, aiLocation);
    VORTELAK_METHODS(t, PlayAudio);
}

void AmbienceScript::PlayAudio() {
    // 0 is half a step wide at the end of [0, 49]: a chance of 0.5 / 49.
    if (Random::RoundedIndex(0, 49) != 0) return;
    if (audioDevice && audioDevice->isPlaying()) return;
    if (aiLocation) transform().SetPosition(aiLocation->position());
    if (sounds.empty()) {
        Log::Warning("AmbienceScript '" + gameObject().name +
                     "': hiç ses yok; sahnede sounds listesini doldurun");
        return;
    }
    // The empty list has returned above, so size() - 1 cannot wrap. With three sounds the chances
    // are 1/4, 1/2 and 1/4.
    const int i = Random::RoundedIndex(0, static_cast<float>(sounds.size() - 1));
    if (audioDevice && sounds[static_cast<size_t>(i)])
        audioDevice->PlayOneShot(sounds[static_cast<size_t>(i)]);
}

VORTELAK_COMPONENT(AmbienceScript);
