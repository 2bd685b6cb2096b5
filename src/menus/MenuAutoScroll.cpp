/*
 * Update reads the pointer height each frame, turns the speed into a step and writes the clamped
 * position back to the scroll view found in Start; without one it does nothing.
 */
#include "src/menus/MenuAutoScroll.h"

#include "engine/core/Input.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

using namespace engine;

void MenuAutoScroll::Reflect(TypeBuilder<MenuAutoScroll>& t) {
    VORTELAK_FIELDS(t, scrollSpeed, edgeThreshold);
}

void MenuAutoScroll::Start() { scrollRect_ = GetComponent<ScrollRect>(); }

void MenuAutoScroll::Update() {
    if (!scrollRect_) return;
    const float y = Input::mousePosition().y;
    // At speed 500 and a frame of 0.02 s the step is 500 * 0.02 / 1000 = 0.01 of the range.
    const float step = scrollSpeed * Time::unscaledDelta() / 1000.0f;
    float position = scrollRect_->verticalNormalizedPosition();
    if (y <= edgeThreshold)
        position -= step;
    else if (y >= static_cast<float>(Screen::height()) - edgeThreshold)
        position += step;
    scrollRect_->SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
}

VORTELAK_COMPONENT(MenuAutoScroll);
