#include "src/world/TapePlayerScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "src/characters/MorvoScript.h"

using namespace engine;

void TapePlayerScript::Reflect(TypeBuilder<TapePlayerScript>& t) {
    VORTELAK_FIELDS(t, closedSprite, sprite, morvo);
    VORTELAK_METHODS(t, Play);
}

void TapePlayerScript::Start() {
    audioDevice = GetComponent<AudioSource>();
    if (!audioDevice)
        Log::Warning("TapePlayerScript on \"" + gameObject().name +
                     "\": no AudioSource with the recording; add one, or the tape plays nothing");
}

void TapePlayerScript::Update() {
    if (!audioDevice) return;
    if (Time::timeScale == 0.0f) {
        if (audioDevice->isPlaying()) audioDevice->Pause();
        // The controller's pause may have held it already; either way the pause holds it now.
        if (audioDevice->hasVoices()) heldByPause = true;
        return;
    }
    if (!heldByPause) return;
    if (morvo && morvo->antiHearingTime > 0) {
        audioDevice->UnPause();
        heldByPause = false;
    } else if (audioDevice->isPlaying()) {
        // The controller's unpause resumes every source; this one waits for the teacher's deafness.
        audioDevice->Pause();
    }
}

void TapePlayerScript::Play() {
    if (!audioDevice) audioDevice = GetComponent<AudioSource>(); // played before its first frame
    if (sprite && closedSprite) sprite->sprite = closedSprite;
    heldByPause = false;
    if (audioDevice) audioDevice->Play();
    if (morvo && morvo->isActiveAndEnabled()) morvo->ActivateAntiHearing(kDeafSeconds);
}

VORTELAK_COMPONENT(TapePlayerScript);
