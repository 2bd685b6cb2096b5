/*
 * Shows an animator's current frame on a UI image by assigning it as the sprite in LateUpdate.
 */
#include "src/characters/AnimatedImageScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"

using namespace engine;

void AnimatedImageScript::Reflect(TypeBuilder<AnimatedImageScript>& t) {
    VORTELAK_FIELDS(t, animator, image);
}

void AnimatedImageScript::Awake() {
    // References already set win; only an empty one is looked up here, and LateUpdate does nothing
    // while either is missing.
    if (!animator) animator = GetComponent<Animator>();
    if (!image) image = GetComponent<Image>();
}

void AnimatedImageScript::LateUpdate() {
    if (!animator || !image) return;
    // A state without frames leaves the picture as it was.
    if (auto frame = animator->currentFrame()) image->sprite = std::move(frame);
}

VORTELAK_COMPONENT(AnimatedImageScript);
