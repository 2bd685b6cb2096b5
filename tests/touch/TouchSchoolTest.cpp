// The school's on-screen controls, headless with the real scene: shown on touch and hidden on keys,
// the pause button pausing and resuming, the slot taps selecting slots, the use-item button (the
// right-click stand-in) using the selected item, and the sets switched off by a catch.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "src/common/Items.h"
#include "src/game/GameControllerScript.h"
#include "src/menus/InputTypeManager.h"
#include "src/player/PlayerScript.h"
#include "src/touch/MobileController.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// GoogleTest builds a new fixture object for each test, so the scene is loaded afresh every time.
// The touch flag, the mouse simulation switch and the time scale are static and outlive it, which
// is why SetUp and TearDown set them by hand.
struct TouchSchool : ::testing::Test {
    void SetUp() override {
        if (!vtest::Fixture::HaveBuiltScene("School")) GTEST_SKIP() << "build the assets first";
        InputTypeManager::usingTouch = false;
        Input::simulateMouseWithTouches = false;
        ASSERT_TRUE(f.LoadScene("School"));
        f.Step(3);
        gc = FindObjectOfType<GameControllerScript>();
        ps = FindObjectOfType<PlayerScript>();
        controls = f.FindAny("Touch Controls");
        // A fatal failure here keeps the test body from running, so the tests use these pointers
        // without checking them again.
        ASSERT_TRUE(gc && ps && controls);
    }
    void TearDown() override {
        InputTypeManager::usingTouch = false;
        Input::simulateMouseWithTouches = true;
        Input::ClearVirtual();
        // The pause test stops time. A failure between its two taps must not leave later tests
        // frozen.
        Time::timeScale = 1;
    }
    // Averages the four corners, so the result does not depend on the object's pivot or anchors.
    // Corners (0,0), (0,40), (100,40), (100,0) add up to (200,80) and give (50,20). A missing
    // object is recorded with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    Vector2 CentreOf(const char* name) {
        GameObject* go = f.FindAny(name);
        EXPECT_NE(go, nullptr) << name;
        auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
        if (!rt) return {0, 0};
        Vector2 sum{0, 0};
        for (const auto& c : rt->GetWorldCorners()) sum += Vector2(c.x, c.y);
        return sum / 4.0f;
    }
    // A tap takes three frames: finger down, finger up, no finger. The last one empties the touch
    // list and gives a press that is passed on a frame late time to act before the caller checks.
    void TapOn(const char* name, int finger = 3) {
        const Vector2 p = CentreOf(name);
        f.input().SetTouches({Touch{finger, p, {0, 0}, TouchPhase::Began, 1}});
        f.Step();
        f.input().SetTouches({Touch{finger, p, {0, 0}, TouchPhase::Ended, 1}});
        f.Step();
        f.input().SetTouches({});
        f.Step();
    }
    vtest::Fixture f;
    GameControllerScript* gc = nullptr;
    PlayerScript* ps = nullptr;
    GameObject* controls = nullptr;
};

TEST_F(TouchSchool, ControlsShowOnTouchAndHideOnKeys) {
    EXPECT_FALSE(controls->activeInHierarchy()) << "keys by default";
    InputTypeManager::usingTouch = true;
    f.Step();
    EXPECT_TRUE(controls->activeInHierarchy());
    EXPECT_FALSE(f.FindAny("Touch Controls Pro")->activeInHierarchy());
    InputTypeManager::usingTouch = false;
    f.Step();
    EXPECT_FALSE(controls->activeInHierarchy());
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
}

TEST_F(TouchSchool, PauseSlotsAndUseItemButtonsDriveTheController) {
    InputTypeManager::usingTouch = true;
    f.Step();
    ASSERT_TRUE(controls->activeInHierarchy());

    TapOn("Pause");
    EXPECT_TRUE(gc->isPaused());
    EXPECT_EQ(Time::timeScale, 0.0f);
    // This tap has to work while the time scale is 0, so the button must not depend on scaled
    // time.
    TapOn("Pause");
    EXPECT_FALSE(gc->isPaused());

    struct Case {
        const char* tap;
        int slot;
    };
    // Slot 0 comes after slot 3, so its check cannot pass merely because slot 0 was selected to
    // begin with.
    for (const Case c : {Case{"Slot Tap 3", 3}, Case{"Slot Tap 0", 0}, Case{"Slot Tap 4", 4}}) {
        TapOn(c.tap);
        EXPECT_EQ(gc->itemSelected, c.slot) << c.tap;
    }

    // The use button fires the hidden right-click button, which holds mouse button 1 for a frame.
    gc->CollectItem(Item::Chocolate);
    // The loop above left slot 4 selected, while the chocolate lies in slot 0.
    TapOn("Slot Tap 0");
    ASSERT_EQ(gc->item[0], Item::Chocolate);
    ps->stamina = 10;
    f.ClearLog();
    TapOn("Use Item");
    EXPECT_TRUE(f.LogContains("Use Item butonuna mobilde basıldı -> Sağ tık aksiyonu tetiklendi!"));
    EXPECT_EQ(gc->item[0], Item::Nothing) << "the chocolate is eaten";
    // The stamina is set, not added to: adding to the 10 from above would end 10 too high.
    EXPECT_FLOAT_EQ(ps->stamina, 2 * ps->maxStamina);
}

TEST_F(TouchSchool, ACatchSwitchesTheTouchCanvasesOff) {
    InputTypeManager::usingTouch = true;
    f.Step();
    ASSERT_TRUE(controls->GetComponent<Canvas>()->enabled());
    // The teacher reaches the player.
    GameObject* morvo = f.FindAny("Morvo");
    ASSERT_NE(morvo, nullptr);
    morvo->SetActive(true); // the story keeps him away until the hunt
    // A running agent could move him off the position set next.
    if (auto* agent = morvo->GetComponent<NavMeshAgent>()) agent->SetEnabled(false);
    morvo->transform().SetPosition(ps->transform().position());
    ASSERT_TRUE(f.StepUntil([&] { return ps->gameOver; }, 30)) << "no catch";
    // The flag may be raised after other scripts have run in that frame, so they get two more
    // frames to react to it.
    f.Step(2);
    EXPECT_FALSE(controls->GetComponent<Canvas>()->enabled());
    EXPECT_FALSE(f.FindAny("Touch Controls Pro")->GetComponent<Canvas>()->enabled());
}

} // namespace
