/*
 * Measures offset_ once in Start, then adds it in world axes in LateUpdate, so the camera copies
 * the player's rotation without orbiting as the player turns.
 */
#include "src/player/CameraScript_Simple.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

using namespace engine;

VORTELAK_COMPONENT(CameraScript_Simple);

void CameraScript_Simple::Reflect(TypeBuilder<CameraScript_Simple>& t) {
    VORTELAK_REQUIRED_FIELDS(t, player);
}

void CameraScript_Simple::Start() {
    if (player) offset_ = transform().position() - player->transform().position();
}

void CameraScript_Simple::LateUpdate() {
    if (!player) return;
    transform().SetPosition(player->transform().position() + offset_);
    transform().SetRotation(player->transform().rotation());
}
