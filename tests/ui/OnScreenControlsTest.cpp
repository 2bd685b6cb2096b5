// The on-screen stick and buttons feeding the input layer: several fingers at once, release on lift
// and on hiding, one-frame taps, and the rule that what they hold is no key for the any-key queries.
#include "UiTestSupport.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenStick.h"

using namespace uitest;

namespace {

Touch Finger(int id, Vector2 p, TouchPhase phase, Vector2 delta = {0, 0}) {
    return Touch{id, p, delta, phase, 1};
}

struct OnScreen : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        Input::ClearVirtual();
        Input::simulateMouseWithTouches = false; // as the game has it: touches are touches

        // Stick 100 units wide on the left (centre at 150, 150), knob inside it.
        Image* base = ImageAt("Stick", {-250, -150}, {100, 100});
        stick = base->gameObject().AddComponent<OnScreenStick>();
        stick->horizontalAxis = "Strafe";
        stick->verticalAxis = "Forward";
        stick->movementRange = 50;
        stick->deadZone = 0;
        stick->knob.reset(Rect("Knob", {0, 0}, {30, 30}, &base->gameObject()));
        // Run button on the left above the stick, use button on the right (mouse button 1).
        run = ImageAt("Run", {-250, 0}, {60, 60})->gameObject().AddComponent<OnScreenButton>();
        run->buttonName = "Run";
        use = ImageAt("Use", {250, -150}, {60, 60})->gameObject().AddComponent<OnScreenButton>();
        use->mouseButton = 1;
    }
    void TearDown() override {
        Input::ClearVirtual();
        Input::simulateMouseWithTouches = true;
        UiFixture::TearDown();
    }
    void Touches(std::vector<Touch> t) {
        input.next.touches = std::move(t);
        Frame();
    }
    OnScreenStick* stick = nullptr;
    OnScreenButton* run = nullptr;
    OnScreenButton* use = nullptr;
};

TEST(OnScreenStickPush, DeadZoneRangeAndClamp) {
    struct Case {
        Vector2 at;
        float dead;
        Vector2 push;
    };
    const Case cases[] = {
        {{100, 100}, 0.0f, {0, 0}},    // centre
        {{125, 100}, 0.0f, {0.5f, 0}}, // half the range to the right
        {{100, 50}, 0.0f, {0, -1}},    // full range down
        {{400, 100}, 0.0f, {1, 0}},    // past the range: length 1
        {{105, 100}, 0.1f, {0, 0}},    // inside the dead zone
        {{100, 150}, 0.2f, {0, 1}},    // full push stays full with a dead zone
        {{100, 130}, 0.2f, {0, 0.5f}}, // 0.6 of the range over a 0.2 dead zone
    };
    for (const Case& c : cases) {
        const Vector2 p = OnScreenStick::PushFor(c.at, {100, 100}, 50, c.dead);
        EXPECT_NEAR(p.x, c.push.x, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(p.y, c.push.y, 1e-4f) << c.at.x << "," << c.at.y;
    }
}

TEST_F(OnScreen, StickAndButtonsFeedTheInputLayerWithSeveralFingers) {
    Frame();
    // Finger 0 on the stick, dragged to the upper right; finger 1 holds Run.
    Touches({Finger(0, {150, 150}, TouchPhase::Began)});
    Touches({Finger(0, {150, 175}, TouchPhase::Moved, {0, 25}), Finger(1, {150, 300}, TouchPhase::Began)});
    Frame(); // the frame after the controls saw the fingers
    EXPECT_NEAR(Input::GetAxis("Forward"), 0.5f, 1e-3f);
    EXPECT_NEAR(Input::GetAxis("Strafe"), 0.0f, 1e-3f);
    EXPECT_TRUE(Input::GetButton("Run"));
    EXPECT_NEAR(stick->knob->anchoredPosition.y, 25.0f, 1e-3f);

    // A third finger on the right that drags does not disturb the stick.
    input.next.touches = {Finger(0, {250, 150}, TouchPhase::Moved, {100, -25}),
                          Finger(1, {150, 300}, TouchPhase::Stationary),
                          Finger(2, {700, 400}, TouchPhase::Began)};
    Frame();
    input.next.touches = {Finger(0, {250, 150}, TouchPhase::Stationary),
                          Finger(1, {150, 300}, TouchPhase::Stationary),
                          Finger(2, {600, 400}, TouchPhase::Moved, {-100, 0})};
    Frame();
    EXPECT_NEAR(Input::GetAxis("Strafe"), 1.0f, 1e-3f) << "pushed past the range";
    EXPECT_NEAR(Input::GetAxis("Forward"), 0.0f, 1e-3f);
    EXPECT_NEAR(stick->knob->anchoredPosition.x, 50.0f, 1e-3f) << "the knob stops at the range";

    // Lifting Run's finger releases Run only; lifting the stick's finger centres it.
    Touches({Finger(0, {250, 150}, TouchPhase::Stationary), Finger(1, {150, 300}, TouchPhase::Ended)});
    Touches({Finger(0, {250, 150}, TouchPhase::Ended)});
    Frame();
    EXPECT_FALSE(Input::GetButton("Run"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Strafe"), 0.0f);
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->knob->anchoredPosition, Vector2(0, 0));
}

TEST_F(OnScreen, HeldControlsAreNoKeyAndTheUseButtonClicksOnce) {
    Frame();
    Touches({Finger(3, {650, 150}, TouchPhase::Began)}); // the use button
    Touches({Finger(3, {650, 150}, TouchPhase::Stationary)});
    EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "pressed in the frame after the touch began";
    EXPECT_FALSE(Input::anyKeyDown()) << "an on-screen button is no key: the touch flag must stay";
    EXPECT_FALSE(Input::anyKey());
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "one press per touch";
    Touches({Finger(3, {650, 150}, TouchPhase::Ended)});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(1));

    // A real key still counts while a control is held.
    run->Tap();
    input.next.keys.insert("w");
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Run"));
    EXPECT_TRUE(Input::anyKeyDown());
    input.next.keys.clear();
    Frame();
    EXPECT_FALSE(Input::GetButton("Run")) << "a tap holds for one frame";
}

TEST_F(OnScreen, HidingAHeldControlReleasesIt) {
    std::vector<bool> held;
    run->onHeldChanged.AddListener([&](bool h) { held.push_back(h); });
    Frame();
    Touches({Finger(0, {150, 150}, TouchPhase::Began), Finger(1, {150, 300}, TouchPhase::Began)});
    Touches(
        {Finger(0, {150, 200}, TouchPhase::Moved, {0, 50}), Finger(1, {150, 300}, TouchPhase::Stationary)});
    Frame();
    ASSERT_TRUE(Input::GetButton("Run"));
    ASSERT_NEAR(Input::GetAxis("Forward"), 1.0f, 1e-3f);
    // The control set is switched off while both fingers stay down (a catch, the touch flag off).
    stick->gameObject().SetActive(false);
    run->gameObject().SetActive(false);
    Touches({Finger(0, {150, 200}, TouchPhase::Stationary), Finger(1, {150, 300}, TouchPhase::Stationary)});
    EXPECT_FALSE(Input::GetButton("Run"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Forward"), 0.0f) << "a hidden stick must not keep the player walking";
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
}

TEST_F(OnScreen, MousePressesWorkToo) {
    Frame();
    MouseAt({150, 150});
    input.next.mouse[0] = true;
    Frame();
    MouseAt({125, 150});
    Frame();
    Frame();
    EXPECT_NEAR(Input::GetAxis("Strafe"), -0.5f, 1e-3f);
    input.next.mouse[0] = false;
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Strafe"), 0.0f);
}

} // namespace
