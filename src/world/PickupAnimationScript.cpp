#include "src/world/PickupAnimationScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

using namespace engine;

void PickupAnimationScript::Reflect(TypeBuilder<PickupAnimationScript>&) {}

float PickupAnimationScript::HeightAt(int64_t frames) {
    // In double: a float frame count would turn the swing into steps after a few hours of play.
    return static_cast<float>(kHeight + kAmplitude * std::sin(static_cast<double>(frames) * kDegToRad));
}

void PickupAnimationScript::Start() { itemPosition = &transform(); }

void PickupAnimationScript::Update() {
    if (itemPosition) itemPosition->SetLocalPosition({0, HeightAt(Time::frameCount()), 0});
}

VORTELAK_COMPONENT(PickupAnimationScript);
