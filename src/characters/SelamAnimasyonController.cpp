/*
 * Plays a list of sprites once each time the component is enabled, dividing the total time evenly
 * among them. OnEnable starts the routine and OnDisable stops it, so enabling again begins at the
 * first sprite with no older run still going.
 */
#include "src/characters/SelamAnimasyonController.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

SelamAnimasyonController::SelamAnimasyonController() = default;
SelamAnimasyonController::~SelamAnimasyonController() = default;

void SelamAnimasyonController::Reflect(TypeBuilder<SelamAnimasyonController>& t) {
    VORTELAK_REQUIRED_FIELDS(t, selamSprites);
    VORTELAK_FIELDS(t, hedefSpriteRenderer, toplamSure);
}

void SelamAnimasyonController::OnEnable() {
    if (!hedefSpriteRenderer) hedefSpriteRenderer = GetComponent<SpriteRenderer>();
    StartRoutine(TekSeferlikAnimasyonRutini());
}

void SelamAnimasyonController::OnDisable() { StopAllRoutines(); }

Routine SelamAnimasyonController::TekSeferlikAnimasyonRutini() {
    // With no renderer or fewer than five slots it ends here and the shown sprite stays as it was.
    // The size test also keeps the division below from dividing by zero.
    if (!hedefSpriteRenderer || selamSprites.size() < kMinSprites) co_return;
    // Copied: the scene may edit the list while the greeting runs.
    const std::vector<std::shared_ptr<Sprite>> sprites = selamSprites;
    // Five sprites over 1.5 s get 0.3 s each, six get 0.25 s.
    const float frame = toplamSure / static_cast<float>(sprites.size());
    for (const auto& sprite : sprites) {
        // An empty slot still takes its frame time.
        if (sprite && hedefSpriteRenderer) hedefSpriteRenderer->sprite = sprite;
        co_await Seconds(frame);
    }
    Log::Info("Kral, 1.5 saniyelik animasyon bitti ve durdu!");
}

VORTELAK_COMPONENT(SelamAnimasyonController);
