/*
 * Ties the chase music to the notebook count, read every frame. It loops from 3 notebooks through
 * 15; at 16, or in the Glitch style, it stops and hasPermanentlyStopped turns later updates into
 * nothing.
 */
#include "src/audio/ChaseMusicManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "src/common/Modes.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

namespace {
constexpr int kChaseNotebook = 3;
constexpr int kAllNotebooks = 16;
} // namespace

void ChaseMusicManager::Reflect(TypeBuilder<ChaseMusicManager>& t) {
    VORTELAK_FIELDS(t, audioSource, gameController, hasStarted, hasPermanentlyStopped);
}

void ChaseMusicManager::Start() {
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!gameController) gameController = FindObjectOfType<GameControllerScript>();
    if (!audioSource) {
        Log::Warning("ChaseMusicManager '" + gameObject().name +
                     "': AudioSource yok; chase müziği çalmayacak. Nesneye bir AudioSource ekleyin");
        return;
    }
    audioSource->loop = true;
    audioSource->pitch = 1;
    audioSource->playOnAwake = false;
    // Silences a source that the scene had already set playing.
    audioSource->Stop();
}

void ChaseMusicManager::Update() {
    if (!audioSource || hasPermanentlyStopped) return;
    if (!gameController) {
        // The controller may not have existed at Start, so the search is repeated until it is
        // found.
        gameController = FindObjectOfType<GameControllerScript>();
        if (!gameController) return;
    }
    const int notebooks = gameController->notebooks();
    // Tested before the lower limit, so the Glitch style ends the music even with no notebooks.
    if (notebooks >= kAllNotebooks || gameController->style == Styles::Glitch) {
        StopPermanently();
        return;
    }
    if (notebooks < kChaseNotebook) {
        if (audioSource->isPlaying()) {
            audioSource->Stop();
            // Lets the music start again if the count climbs back to 3.
            hasStarted = false;
        }
        return;
    }
    // Play is called once for each start; calling it every frame would keep restarting the clip.
    if (!hasStarted) {
        audioSource->Play();
        hasStarted = true;
        Log::Info("3. Defter alındı: Chase music kendi AudioSource'unda loop olarak çalmaya başladı.");
    }
}

// Relies on Update having checked audioSource.
void ChaseMusicManager::StopPermanently() {
    if (audioSource->isPlaying()) audioSource->Stop();
    hasPermanentlyStopped = true;
    Log::Info("16. Defter, Glitch veya Bossfight: Chase music tamamen devre dışı bırakıldı.");
}

VORTELAK_COMPONENT(ChaseMusicManager);
