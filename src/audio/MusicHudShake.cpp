/*
 * Each frame the track's measured loudness goes through a beat test, and the outcome is written to
 * the HUD elements' anchored positions and scales. Awake records the rest pose that both the jolt
 * and the glide back aim for, so it has to run before anything shifts the elements. Update passes
 * three gates in order: a controller must be found, the style must not be the glitch one, and the
 * notebook count must have reached its mark once.
 */
#include "src/audio/MusicHudShake.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "src/common/Comfort.h"
#include "src/common/Modes.h"
#include "src/game/GameControllerScript.h"

using namespace engine;

namespace {
constexpr int kRhythmNotebook = 3;
/// Share of the way back to rest covered per second of real time (per frame: dt × this).
constexpr float kSettleRate = 20;
} // namespace

void MusicHudShake::Reflect(TypeBuilder<MusicHudShake>& t) {
    VORTELAK_FIELDS(t, ritimMuzigi, sallanacakHudler, rhythmThreshold, shakeIntensity, maxScaleMultiplier);
}

void MusicHudShake::Awake() {
    musicSource = GetComponent<AudioSource>();
    if (musicSource) {
        musicSource->loop = true;
        if (ritimMuzigi) musicSource->clip = ritimMuzigi;
    } else {
        Log::Warning("MusicHudShake '" + gameObject().name +
                     "': AudioSource yok; ritim müziği çalmayacak. Nesneye bir AudioSource ekleyin");
    }
    originalPositions.clear();
    originalScales.clear();
    // An empty element keeps a zero entry so that the lists stay aligned with the elements.
    for (const Ref<RectTransform>& hud : sallanacakHudler) {
        if (!hud) {
            originalPositions.emplace_back(0.0f);
            originalScales.emplace_back(0.0f);
            continue;
        }
        originalPositions.emplace_back(hud->anchoredPosition.x, hud->anchoredPosition.y, 0.0f);
        originalScales.push_back(hud->transform().localScale());
    }
}

void MusicHudShake::Update() {
    if (!gameController) {
        gameController = FindObjectOfType<GameControllerScript>();
        if (!gameController) return;
    }
    if (gameController->style == Styles::Glitch) {
        if (musicSource && musicSource->isPlaying()) musicSource->Stop();
        return;
    }
    // A latch: a later drop in the notebook count does not end the shake.
    if (!hasTriggered) {
        if (gameController->notebooks() >= kRhythmNotebook) {
            hasTriggered = true;
            if (musicSource && !musicSource->isPlaying()) musicSource->Play();
        }
        if (!hasTriggered) return;
    }

    const bool shake = Comfort::HudShake();
    const bool beat = shake && musicSource && musicSource->isPlaying() &&
                      IsBeat(MeasureLoudness(*musicSource, sampleData), rhythmThreshold);
    // Switched off, the elements stand at rest at once; the track itself plays on.
    const float settle = shake ? Clamp01(Time::unscaledDelta() * kSettleRate) : 1.0f;
    // An element added after Awake has no recorded rest pose and is left alone.
    const size_t n = std::min(sallanacakHudler.size(), originalPositions.size());
    for (size_t i = 0; i < n; ++i) {
        RectTransform* hud = sallanacakHudler[i].get();
        if (!hud) continue;
        const Vector2 rest(originalPositions[i].x, originalPositions[i].y);
        Transform& tr = hud->transform();
        if (beat) {
            const float u = shakeRandom.Range(-1.0f, 1.0f);
            const float v = shakeRandom.Range(-1.0f, 1.0f);
            hud->anchoredPosition = rest + Vector2(u * shakeIntensity, v * shakeIntensity);
            // Built on the rest scale, not the current one, so beats in a row stay at 1.1 instead
            // of growing to 1.21.
            tr.SetLocalScale(originalScales[i] * maxScaleMultiplier);
        } else {
            // At 60 frames per second settle is about 0.33, so an offset of 6 falls to 4, then to
            // about 2.7. The clamp stops a long frame from overshooting.
            hud->anchoredPosition = hud->anchoredPosition + (rest - hud->anchoredPosition) * settle;
            tr.SetLocalScale(Lerp(tr.localScale(), originalScales[i], settle));
        }
    }
}

VORTELAK_COMPONENT(MusicHudShake);
