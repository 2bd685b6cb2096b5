#pragma once
// Edge scrolling of a long list: with the pointer near the bottom or top edge of the screen, the
// scroll view on this object moves down or up, on real time (it also scrolls while paused).
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/ReflectFwd.h"

namespace engine {
class ScrollRect;
}

class MenuAutoScroll : public engine::Behaviour {
public:
    /// Thousandths of the scroll range per second of real time (500: half the range a second).
    float scrollSpeed = 500;
    /// Pixels from the bottom or top edge where the scrolling starts (the edge row included).
    float edgeThreshold = 50;

    static void Reflect(engine::TypeBuilder<MenuAutoScroll>& t);

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ScrollRect> scrollRect_;
};
