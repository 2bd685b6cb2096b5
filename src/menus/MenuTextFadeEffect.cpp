/*
 * Each enable picks a message, hides label and background by alpha, and restarts one coroutine
 * that fades both in, waits, fades both out and deactivates their objects. Enabling the object
 * again replays it, so the last run's handle is kept and stopped first.
 */
#include "src/menus/MenuTextFadeEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <algorithm>

using namespace engine;

void MenuTextFadeEffect::Reflect(TypeBuilder<MenuTextFadeEffect>& t) {
    VORTELAK_FIELDS(t, fadeInTime, stayTime, fadeOutTime, randomTexts, backgroundImage);
}

void MenuTextFadeEffect::Awake() { label_ = GetComponent<Text>(); }

void MenuTextFadeEffect::OnEnable() {
    if (!randomTexts.empty() && label_)
        label_->text =
            randomTexts[static_cast<size_t>(Random::Range(0, static_cast<int>(randomTexts.size())))];
    gameObject().SetActive(true);
    // A background on this same object needs no switching; a separate one may still be off from
    // the end of the last run.
    if (backgroundImage && &backgroundImage->gameObject() != &gameObject())
        backgroundImage->gameObject().SetActive(true);
    // The coroutine begins with a one-frame wait, so the alpha is cleared here to keep the old
    // text from flashing.
    SetAlpha(0);
    if (running_) StopRoutine(running_);
    running_ = StartRoutine(SyncFadeRoutine());
}

void MenuTextFadeEffect::SetAlpha(float a) {
    if (label_) label_->color.a = a;
    if (backgroundImage) backgroundImage->color.a = a;
}

Routine MenuTextFadeEffect::SyncFadeRoutine() {
    co_await NextFrame{};
    float timer = 0;
    while (timer < fadeInTime) {
        timer += Time::unscaledDelta();
        SetAlpha(std::clamp(timer / fadeInTime, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    SetAlpha(1);
    co_await RealSeconds(stayTime);
    timer = 0;
    while (timer < fadeOutTime) {
        timer += Time::unscaledDelta();
        SetAlpha(1 - std::clamp(timer / fadeOutTime, 0.0f, 1.0f));
        co_await NextFrame{};
    }
    SetAlpha(0);
    // A separate background goes first, while this object, which runs the coroutine, is still
    // active.
    if (backgroundImage && &backgroundImage->gameObject() != &gameObject())
        backgroundImage->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

VORTELAK_COMPONENT(MenuTextFadeEffect);
