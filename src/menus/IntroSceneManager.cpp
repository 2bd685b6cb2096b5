/*
 * Start hides the logo, plays its sound and launches a coroutine that awaits a fade in, the end of
 * the sound and a fade out, then loads the scene. The steps share the logo's alpha and the skip
 * test. Without a logo image the coroutine is not started, so no scene loads from here.
 */
#include "src/menus/IntroSceneManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "src/common/ScreenSkip.h"

#include <algorithm>

using namespace engine;

void IntroSceneManager::Reflect(TypeBuilder<IntroSceneManager>& t) {
    VORTELAK_FIELDS(t, targetSceneName, fadeInDuration, fadeOutDuration, logoImage, logoAudioSource,
                    isTransitioning);
}

void IntroSceneManager::Start() {
    if (!logoImage) {
        Log::Error("Logo Raw Image atanmadı! Lütfen Inspector'dan bağla.");
        return;
    }
    SetAlpha(0);
    if (logoAudioSource && logoAudioSource->clip)
        logoAudioSource->Play();
    else
        Log::Warning("AudioSource veya Audio Clip eksik!");
    StartRoutine(IntroSequence());
}

Routine IntroSceneManager::IntroSequence() {
    co_await FadeImage(0, 1, fadeInDuration);
    while (logoAudioSource && logoAudioSource->isPlaying() && !ScreenSkipPressed()) co_await NextFrame{};
    // Starts from the alpha the fade in reached, which a skip can leave below 1, so the picture
    // does not jump to full first.
    co_await FadeImage(logoImage ? logoImage->color.a : 0, 0, fadeOutDuration);
    LoadTarget();
}

Routine IntroSceneManager::FadeImage(float from, float to, float duration) {
    float elapsed = 0;
    for (;;) {
        // Tested before the division, so a duration of 0 sets the end alpha at once and never
        // divides by zero.
        if (elapsed >= duration) {
            SetAlpha(to);
            co_return;
        }
        // Checked before the wait, so a press still reported when the next fade begins ends that
        // one too.
        if (ScreenSkipPressed()) co_return;
        elapsed += Time::delta();
        SetAlpha(from + (to - from) * std::min(1.0f, elapsed / duration));
        co_await NextFrame{};
    }
}

void IntroSceneManager::SetAlpha(float a) {
    if (logoImage) logoImage->color.a = a;
}

void IntroSceneManager::LoadTarget() {
    if (isTransitioning) return;
    isTransitioning = true;
    if (Engine* e = Engine::Get()) e->LoadScene(targetSceneName);
}

VORTELAK_COMPONENT(IntroSceneManager);
