// Hover growth and tint, the floating motion and the hover relay, on the headless fixture; pointer
// moments are sent the way the event system sends them.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "src/menus/GlitchButtonScript.h"
#include "src/menus/MenuButtonHover.h"
#include "src/menus/MenuFloatEffect.h"
#include "src/menus/MouseoverScript.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// The time one fixture step takes, used to work out how far a blend gets in a single frame.
constexpr float kFrame = 1.0f / 60.0f;

// Compares each axis on its own. An eps of 0 asks for exact equality, which the tests use where a
// blend must have landed on its target.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
void ExpectNear(Color a, Color b, float eps = 1e-4f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], eps) << "channel " << i;
}

// A button with the hover script, already past its first frame. Without an image, the image
// pointer stays null.
struct HoverButton {
    vtest::Fixture f;
    GameObject* go = nullptr;
    Image* image = nullptr;
    MenuButtonHover* hover = nullptr;
    explicit HoverButton(bool withImage = true) {
        Time::timeScale = 1;
        go = f.Create("Button");
        // Three different values, so a mix-up of axes or a uniform growth would show.
        go->transform().SetLocalScale({2, 1, 0.5f});
        if (withImage) {
            image = go->AddComponent<Image>();
            // A grey unlike both tints, so the normal colour seen later must have been set by the
            // script.
            image->color = {0.2f, 0.2f, 0.2f, 1};
        }
        // Added after the scale is set, because the script takes the scale it finds as its resting
        // one.
        hover = go->AddComponent<MenuButtonHover>();
        f.Step();
    }
    // The time scale is static and would otherwise carry over into the next test.
    ~HoverButton() { Time::timeScale = 1; }
    Vector3 scale() const { return go->transform().localScale(); }
};

const Vector3 kRest{2, 1, 0.5f};
// Only x and y grow by 15 percent: 2 becomes 2.3 and 1 becomes 1.15, while z stays at 0.5.
const Vector3 kGrown{2 * 1.15f, 1.15f, 0.5f};
const Color kNormal{1, 1, 1, 1};
const Color kHover{1, 0.9f, 0.6f, 1};

} // namespace

TEST(MenuButtonHover, StartsAtRestWithTheNormalColourAndReachesTheHoverStateIn015Seconds) {
    HoverButton b;
    ExpectNear(b.hover->restingScale(), kRest);
    ExpectNear(b.image->color, kNormal);
    b.hover->OnPointerEnter({});
    b.f.Step(7); // 8 × 1/60 s with the step made on entering
    // Eight steps are about 0.133 s, still short of 0.15 s. The two further ones make about 0.167
    // s, so the blend must then be finished.
    EXPECT_LT(b.scale().x, kGrown.x);
    b.f.Step(2);
    ExpectNear(b.scale(), kGrown, 0);
    ExpectNear(b.image->color, kHover, 0);
    EXPECT_FLOAT_EQ(b.scale().z, 0.5f) << "depth keeps its resting value";
    b.hover->OnPointerExit({});
    b.f.Step(10);
    ExpectNear(b.scale(), kRest, 0);
    ExpectNear(b.image->color, kNormal, 0);
}

TEST(MenuButtonHover, EnterThenLeaveRestartsFromThePartlyBlendedState) {
    HoverButton b;
    b.hover->OnPointerEnter({});
    b.f.Step(3);
    const Vector3 midScale = b.scale();
    const Color midColor = b.image->color;
    EXPECT_GT(midScale.x, kRest.x);
    EXPECT_LT(midScale.x, kGrown.x);
    // Leaving stops the growth and blends back from where it stood; the step made on leaving uses
    // this frame's 1/60 s.
    b.hover->OnPointerExit({});
    // The share of a whole blend that one frame covers.
    const float t = kFrame / MenuButtonHover::kDuration;
    // The way back starts a new blend with the full duration, however little had grown. Its first
    // step covers the share t of the distance from the midpoint to rest.
    ExpectNear(b.scale(), midScale + (kRest - midScale) * t);
    ExpectNear(b.image->color, midColor + (kNormal - midColor) * t);
    b.f.Step(2);
    const Vector3 backScale = b.scale();
    EXPECT_LT(backScale.x, midScale.x);
    // Entering again, quickly: from the blended state towards the grown one.
    b.hover->OnPointerEnter({});
    // The same rule in the other direction: the start is the current scale, not the resting one.
    ExpectNear(b.scale(), backScale + (kGrown - backScale) * t);
    b.f.Step(20);
    ExpectNear(b.scale(), kGrown, 0);
    ExpectNear(b.image->color, kHover, 0);
}

TEST(MenuButtonHover, WorksWithoutAnImage) {
    HoverButton b(false);
    b.hover->OnPointerEnter({});
    b.f.Step(10);
    ExpectNear(b.scale(), kGrown, 0);
}

TEST(MenuFloatEffect, BobsAroundTheStartOnRealTime) {
    vtest::Fixture f;
    GameObject* canvas = f.Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    GameObject* label = f.Create("Label", &canvas->transform());
    auto* rt = label->AddComponent<RectTransform>();
    // A start away from zero, so the checks can tell bobbing around the start from bobbing around
    // the origin.
    rt->anchoredPosition = {30, 40};
    label->AddComponent<MenuFloatEffect>();
    // An object without a RectTransform, for which the script has to move the local position
    // instead.
    GameObject* plain = f.Create("Plain");
    plain->transform().SetLocalPosition({1, 2, 3});
    auto* plainFloat = plain->AddComponent<MenuFloatEffect>();
    plainFloat->amplitude = 0.5f;
    plainFloat->speed = 4;
    Time::timeScale = 0; // paused: the float goes on
    // Far outside the range, so the first frame replaces both.
    float lowest = 1e9f, highest = -1e9f;
    // 240 frames of 1/60 s make 4 s, longer than the label's period of about 3.14 s, so it passes
    // both its highest and its lowest point.
    for (int i = 0; i < 240; ++i) {
        f.Step();
        // Read after the step, so it is the same time the script used for that frame.
        const double now = Time::realtimeSinceStartup();
        EXPECT_NEAR(rt->anchoredPosition.x, 30, 1e-4f);
        EXPECT_NEAR(rt->anchoredPosition.y, 40 + 10 * std::sin(now * 2), 1e-3);
        const Vector3 p = plain->transform().localPosition();
        EXPECT_NEAR(p.y, 2 + 0.5 * std::sin(now * 4), 1e-4);
        EXPECT_FLOAT_EQ(p.x, 1);
        EXPECT_FLOAT_EQ(p.z, 3);
        lowest = std::min(lowest, rt->anchoredPosition.y);
        highest = std::max(highest, rt->anchoredPosition.y);
    }
    Time::timeScale = 1;
    // With a start of 40 and a swing of 10 the label moves between 30 and 50, and it must come
    // within one unit of both ends.
    EXPECT_LT(lowest, 31);
    EXPECT_GT(highest, 49);
    // Switched off and on again, it keeps the first start position instead of the bobbed one.
    label->SetActive(false);
    label->SetActive(true);
    f.Step();
    EXPECT_NEAR(rt->anchoredPosition.y, 40 + 10 * std::sin(Time::realtimeSinceStartup() * 2), 1e-3);
}

// Pointer and selection feed the same two events, so keyboard or gamepad users get the same
// reaction as the mouse.
TEST(MouseoverScript, PointerAndSelectionFireTheRelayEvents) {
    vtest::Fixture f;
    GameObject* go = f.Create("Glitch Style");
    auto* button = go->AddComponent<Button>();
    auto* relay = go->AddComponent<MouseoverScript>();
    int over = 0, leave = 0;
    relay->mouseOver.AddListener([&] { ++over; });
    relay->mouseLeave.AddListener([&] { ++leave; });
    relay->OnPointerEnter({});
    relay->OnPointerExit({});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(leave, 1);
    f.Step();
    button->Select();
    EXPECT_EQ(over, 2);
    // Clearing the selection deselects the button, which counts as leaving.
    EventSystem::SetSelected(nullptr);
    EXPECT_EQ(leave, 2);
}

TEST(GlitchButtonScript, SwitchesOnItsButtonAndHoverRelay) {
    vtest::Fixture f;
    GameObject* go = f.Create("Glitch Style");
    auto* button = go->AddComponent<Button>();
    auto* relay = go->AddComponent<MouseoverScript>();
    // Both are switched off first, so being enabled at the end must be the script's work.
    button->SetEnabled(false);
    relay->SetEnabled(false);
    auto* glitch = go->AddComponent<GlitchButtonScript>();
    glitch->button = button;
    glitch->moS = relay;
    f.Step();
    EXPECT_TRUE(button->enabled());
    EXPECT_TRUE(relay->enabled());
    // Without its fields it does nothing and does not fail.
    f.Create("Bare")->AddComponent<GlitchButtonScript>();
    f.Step();
}
