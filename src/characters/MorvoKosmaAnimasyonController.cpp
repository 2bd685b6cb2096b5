/*
 * Cycles a sprite renderer through a list of pictures in a coroutine. Awake finds the renderer,
 * OnEnable starts the loop and OnDisable stops it, so each enabling begins again at the first
 * sprite. An empty list or missing renderer ends the loop until the next enabling.
 */
#include "src/characters/MorvoKosmaAnimasyonController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

MorvoKosmaAnimasyonController::MorvoKosmaAnimasyonController() = default;
MorvoKosmaAnimasyonController::~MorvoKosmaAnimasyonController() = default;

void MorvoKosmaAnimasyonController::Reflect(TypeBuilder<MorvoKosmaAnimasyonController>& t) {
    VORTELAK_REQUIRED_FIELDS(t, animasyonSpriteLeri);
    VORTELAK_FIELDS(t, adimSuresi, sr);
}

void MorvoKosmaAnimasyonController::Awake() {
    sr = GetComponent<SpriteRenderer>();
    if (!sr)
        Log::Error("MorvoKosmaAnimasyonController: '" + gameObject().name +
                   "' nesnesinde SpriteRenderer yok! Koşma animasyonu oynamayacak; nesneye bir "
                   "SpriteRenderer ekleyin.");
}

void MorvoKosmaAnimasyonController::OnEnable() {
    if (!animasyonSpriteLeri.empty()) StartRoutine(KosmaAnimasyonu());
}

// Without this, switching off and on within one wait could leave two loops writing to the same
// renderer.
void MorvoKosmaAnimasyonController::OnDisable() { StopAllRoutines(); }

Routine MorvoKosmaAnimasyonController::KosmaAnimasyonu() {
    if (!sr || animasyonSpriteLeri.empty()) co_return;
    size_t index = 0;
    sr->sprite = animasyonSpriteLeri[index];
    while (isActiveAndEnabled()) {
        co_await Seconds(adimSuresi);
        // The list or the renderer may have changed during the wait.
        if (!sr || animasyonSpriteLeri.empty()) co_return;
        // The modulo uses the present size, so the index stays valid when the list has shrunk:
        // from 3 in a list cut to two sprites it goes to 0.
        index = (index + 1) % animasyonSpriteLeri.size();
        sr->sprite = animasyonSpriteLeri[index];
    }
}

VORTELAK_COMPONENT(MorvoKosmaAnimasyonController);
