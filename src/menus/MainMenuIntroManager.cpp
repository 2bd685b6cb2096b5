/*
 * Start shows the logo, silences the menu music and launches a coroutine that counts real time
 * until the limit or a skip. FinishIntro then swaps the two canvases and starts the music, once
 * per instance.
 */
#include "src/menus/MainMenuIntroManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "src/common/ScreenSkip.h"

using namespace engine;

void MainMenuIntroManager::Reflect(TypeBuilder<MainMenuIntroManager>& t) {
    VORTELAK_FIELDS(t, logoCanvas, mainCanvas, logoAudioSource, menuMusicSource, logoDisplayTime,
                    introFinished);
}

void MainMenuIntroManager::Start() {
    if (mainCanvas) mainCanvas->SetActive(false);
    if (logoCanvas) logoCanvas->SetActive(true);
    if (menuMusicSource) menuMusicSource->Stop();
    if (logoAudioSource) logoAudioSource->Play();
    StartRoutine(PlayIntroRoutine());
}

Routine MainMenuIntroManager::PlayIntroRoutine() {
    float timer = 0;
    for (;;) {
        // Tested before the first wait, so a display time of 0 does not hold the menu back for a
        // frame.
        if (timer >= logoDisplayTime || introFinished || ScreenSkipPressed()) {
            FinishIntro();
            co_return;
        }
        timer += Time::unscaledDelta();
        co_await NextFrame{};
    }
}

void MainMenuIntroManager::FinishIntro() {
    if (introFinished) return;
    introFinished = true;
    if (logoCanvas) logoCanvas->SetActive(false);
    if (mainCanvas) mainCanvas->SetActive(true);
    // Music that is already playing is left to run on rather than started again.
    if (menuMusicSource && !menuMusicSource->isPlaying()) menuMusicSource->Play();
}

VORTELAK_COMPONENT(MainMenuIntroManager);
