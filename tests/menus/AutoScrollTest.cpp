// Edge scrolling of a long list: the pointer within the threshold of the bottom or top edge scrolls
// on real time, the edge row included, and the position stays within 0 to 1.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "src/menus/MenuAutoScroll.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A 400 × 300 view over a 900 high list, in a 1280 × 720 screen.
struct List {
    vtest::Fixture f;
    ScrollRect* scroll = nullptr;
    List() {
        GameObject* canvas = f.Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* crt = canvas->AddComponent<RectTransform>();
        crt->anchorMin = {0, 0};
        crt->anchorMax = {1, 1};
        crt->sizeDelta = {0, 0};
        GameObject* view = f.Create("Credits", &canvas->transform());
        view->AddComponent<RectTransform>()->sizeDelta = {400, 300};
        scroll = view->AddComponent<ScrollRect>();
        GameObject* content = f.Create("Content", &view->transform());
        auto* rt = content->AddComponent<RectTransform>();
        // Both anchors sit on the view's top edge, so sizeDelta.y is the full height of 900 and
        // the list hangs down from the top.
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {0, 900};
        scroll->content = rt;
        view->AddComponent<MenuAutoScroll>();
        // The screen's centre is far from both edges, so nothing scrolls while the list is set up.
        f.input().SetMousePosition({640, 360});
        f.Step();
        scroll->SetVerticalNormalizedPosition(0.5f);
        f.Step();
    }
    float position() const { return scroll->verticalNormalizedPosition(); }
};

// About 0.00833 of the range a frame at 60 frames a second, which makes half the range a second.
constexpr float kPerFrame = 500.0f * (1.0f / 60.0f) / 1000.0f;

} // namespace

TEST(MenuAutoScroll, ThePointerWithinTheThresholdScrollsTowardsItsEdge) {
    struct Case {
        float y;
        int direction; ///< -1 down, 0 still, 1 up
    };
    // y counts up from the bottom. The pairs 50 and 51, 669 and 670 pin the threshold: 720 - 670
    // is 50, and exactly 50 still scrolls.
    const Case cases[] = {{0, -1}, {50, -1}, {51, 0}, {360, 0}, {669, 0}, {670, 1}, {720, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        List l;
        ASSERT_NEAR(l.position(), 0.5f, 1e-4f);
        l.f.input().SetMousePosition({640, c.y});
        l.f.Step(6);
        // Six frames move the position by 0.05, so it ends at 0.45, 0.5 or 0.55.
        EXPECT_NEAR(l.position(), 0.5f + c.direction * 6 * kPerFrame, 1e-3f);
    }
}

TEST(MenuAutoScroll, ScrollsOnRealTimeAndNeverLeavesTheRange) {
    List l;
    // Scaled time stands still from here, so only the real clock can move the list.
    Time::timeScale = 0;
    l.f.input().SetMousePosition({640, 10});
    l.f.StepSeconds(0.5);
    EXPECT_NEAR(l.position(), 0.25f, 0.01f) << "half the range a second, also while paused";
    l.f.StepSeconds(1);
    // From 0.25 another second would lead to -0.25; the position stops at exactly 0.
    EXPECT_FLOAT_EQ(l.position(), 0);
    l.f.input().SetMousePosition({640, 715});
    l.f.StepSeconds(3);
    EXPECT_FLOAT_EQ(l.position(), 1);
    // timeScale is static and outlives this test. The EXPECTs above do not end the test on
    // failure, so this line is still reached.
    Time::timeScale = 1;
}

TEST(MenuAutoScroll, WithoutAScrollViewItDoesNothing) {
    vtest::Fixture f;
    f.Create("Lonely")->AddComponent<MenuAutoScroll>();
    f.input().SetMousePosition({0, 0});
    f.Step(3);
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
}
