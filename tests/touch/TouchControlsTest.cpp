// The touch controls' own pieces on the headless fixture: the control-set switch following the touch
// flag, the stick's and run button's held values, the touch buttons (back to the menu, the right-click
// stand-in with and without a target), the text field without on-screen keyboard and the menu
// selection keeper.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/input/TextInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/RectTransform.h"
#include "src/game/CursorControllerScript.h"
#include "src/menus/InputTypeManager.h"
#include "src/touch/MobileButtonAction.h"
#include "src/touch/MobileController.h"
#include "src/touch/MobileControllerWake.h"
#include "src/touch/MobileInputManager.h"
#include "src/touch/NoKeyboardScript.h"
#include "src/touch/UIController.h"
#include "src/touch/UniversalMobileRightClick.h"
#include "support/Fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The fixture's screen is 1280 x 720; a canvas's centre is (640, 360).
struct Touchy : ::testing::Test {
    // Both flags are static and outlive a test, so each test sets them here before the first frame
    // and TearDown puts them back.
    void SetUp() override {
        InputTypeManager::usingTouch = false;
        Input::simulateMouseWithTouches = false;
        canvas = f.Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        f.Create("EventSystem")->AddComponent<EventSystem>();
    }
    // Runs before the member `f` is destroyed, so the engine still exists while the virtual input
    // and the selection are cleared.
    void TearDown() override {
        InputTypeManager::usingTouch = false;
        Input::simulateMouseWithTouches = true;
        Input::ClearVirtual();
        EventSystem::SetSelected(nullptr);
    }
    // `at` is the offset from the canvas centre: (-400, -200) puts the box's middle at (640 - 400,
    // 360 - 200) = (240, 160) on the screen.
    GameObject* Box(const char* name, Vector2 at, Vector2 size) {
        GameObject* go = f.Create(name, &canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        return go;
    }
    /// One finger pressed at `p` for a frame, then lifted.
    void TapAt(Vector2 p, int finger = 0) {
        // Scripted touches last one frame, so each phase needs its own SetTouches and Step. A tap
        // therefore takes two frames, and no touch is left over for a third.
        f.input().SetTouches({Touch{finger, p, {0, 0}, TouchPhase::Began, 1}});
        f.Step();
        f.input().SetTouches({Touch{finger, p, {0, 0}, TouchPhase::Ended, 1}});
        f.Step();
    }
    vtest::Fixture f;
    GameObject* canvas = nullptr;
};

TEST_F(Touchy, ControlSetFollowsTheTouchFlagAndShowsTheSimpleSetOnce) {
    GameObject* simple = f.Create("Simple");
    GameObject* pro = f.Create("Pro");
    // Both sets start hidden, so one that is active later was switched on by the controller.
    simple->SetActive(false);
    pro->SetActive(false);
    GameObject* sw = f.Create("Touch Switch");
    auto* mc = sw->AddComponent<MobileController>();
    mc->simpleControls.reset(simple);
    mc->proControls.reset(pro);
    // The wake sits on an object of its own, because the switch turns its own object off and has
    // to be woken from outside.
    f.Create("Wake")->AddComponent<MobileControllerWake>()->target.reset(sw);

    InputTypeManager::usingTouch = true;
    f.Step();
    EXPECT_FALSE(sw->activeSelf()) << "the switch puts itself to sleep before its first frame";
    EXPECT_FALSE(simple->activeSelf()) << "asleep, it shows nothing";
    f.Step(2); // woken, it follows the flag
    EXPECT_TRUE(sw->activeSelf());
    EXPECT_TRUE(mc->active);
    EXPECT_TRUE(simple->activeSelf());
    EXPECT_FALSE(pro->activeSelf()) << "the pro set is never switched on";

    // Shown once: hiding the simple set by hand is not undone while the flag stays.
    simple->SetActive(false);
    // The flag has not changed in these three frames, so the controller must act on the change of
    // the flag and not on its value.
    f.Step(3);
    EXPECT_FALSE(simple->activeSelf());
    simple->SetActive(true);
    // The controller never shows the pro set, so the test switches it on by hand; otherwise the
    // check that keys hide both sets would prove nothing for this one.
    pro->SetActive(true);

    InputTypeManager::usingTouch = false;
    f.Step();
    EXPECT_FALSE(mc->active);
    EXPECT_FALSE(simple->activeSelf());
    EXPECT_FALSE(pro->activeSelf()) << "keys hide both sets";

    InputTypeManager::usingTouch = true;
    f.Step();
    EXPECT_TRUE(simple->activeSelf()) << "a touch again shows the simple set";
    EXPECT_FALSE(pro->activeSelf());
}

TEST_F(Touchy, SwitchWithoutWakeStaysAsleepAndAWakeWithoutTargetSaysSo) {
    GameObject* simple = f.Create("Simple");
    simple->SetActive(false);
    GameObject* sw = f.Create("Touch Switch");
    sw->AddComponent<MobileController>()->simpleControls.reset(simple);
    f.Create("Wake")->AddComponent<MobileControllerWake>();
    InputTypeManager::usingTouch = true;
    // Five frames are more than the three in which the woken switch of the test above has shown
    // its set, so a late wake would be noticed.
    f.Step(5);
    EXPECT_FALSE(simple->activeSelf());
    EXPECT_TRUE(f.LogContains("has no target", LogLevel::Warning));
}

TEST_F(Touchy, HolderKeepsTheStickAndRunValues) {
    // The held values are static, and this test itself ends with them at 0.25, -0.5 and true, so a
    // repeated run needs them cleared first.
    MobileInputManager::horizontalInput = MobileInputManager::verticalInput = 0;
    MobileInputManager::isRunning = false;
    // The stick covers y 110 to 210 and the run button y 320 to 400, so the two fingers below
    // cannot land on the same control.
    GameObject* base = Box("Stick", {-400, -200}, {100, 100}); // centre (240, 160)
    auto* stick = base->AddComponent<OnScreenStick>();
    stick->horizontalAxis = "Strafe";
    stick->verticalAxis = "Forward";
    stick->deadZone = 0;
    auto* run = Box("Run", {-400, 0}, {80, 80})->AddComponent<OnScreenButton>(); // centre (240, 360)
    run->buttonName = "Run";
    auto* holder = f.Create("Mobile Input")->AddComponent<MobileInputManager>();
    holder->stick.reset(stick);
    // The listener keeps a bare pointer to the holder, so the button must not change state once
    // the holder is destroyed; no touches follow that point.
    run->onHeldChanged.AddListener([holder](bool h) { holder->SetRunning(h); });
    f.Step();

    // Fingers 0 and 1 go down in the same frame, so the stick and the button must each follow its
    // own finger.
    f.input().SetTouches({Touch{0, {240, 160}, {0, 0}, TouchPhase::Began, 1},
                          Touch{1, {240, 360}, {0, 0}, TouchPhase::Began, 1}});
    f.Step();
    // The drag of (25, 50) is about 55.9 pixels long. The expected values are its direction at
    // full length: 25 / 55.9 = 0.4472 and 50 / 55.9 = 0.8944. Finger 1 is listed again because
    // touches are given anew for each frame.
    f.input().SetTouches({Touch{0, {265, 210}, {25, 50}, TouchPhase::Moved, 1},
                          Touch{1, {240, 360}, {0, 0}, TouchPhase::Stationary, 1}});
    f.Step();
    EXPECT_NEAR(MobileInputManager::horizontalInput, 0.4472f, 1e-3f);
    EXPECT_NEAR(MobileInputManager::verticalInput, 0.8944f, 1e-3f);
    EXPECT_TRUE(MobileInputManager::isRunning);
    // Finger 0 is simply missing from the list, with no Ended phase, and the stick must still
    // count it as lifted. Finger 1 ends the usual way.
    f.input().SetTouches({Touch{1, {240, 360}, {0, 0}, TouchPhase::Ended, 1}});
    f.Step();
    EXPECT_FLOAT_EQ(MobileInputManager::verticalInput, 0.0f) << "the lifted stick reads 0";
    EXPECT_FALSE(MobileInputManager::isRunning);

    // Class-wide: the last values outlive the holder (a scene change).
    holder->SetAxis(0.25f, -0.5f);
    holder->SetRunning(true);
    engine::Destroy(&holder->gameObject());
    // A whole frame passes without the holder, and the values set just before must come through it
    // unchanged.
    f.Step();
    EXPECT_FLOAT_EQ(MobileInputManager::horizontalInput, 0.25f);
    EXPECT_FLOAT_EQ(MobileInputManager::verticalInput, -0.5f);
    EXPECT_TRUE(MobileInputManager::isRunning);
}

TEST_F(Touchy, RightClickStandInFiresTheTargetsClickOrOnlyLogs) {
    struct Case {
        bool withTarget;
        int clicks;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        // The log line is expected in both rounds, so the first round's copy must not satisfy the
        // second.
        f.ClearLog();
        GameObject* target = f.Create("Target");
        auto* button = target->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&clicks] { ++clicks; });
        GameObject* stand = Box("Use Item", {0, 0}, {100, 100});
        auto* rc = stand->AddComponent<UniversalMobileRightClick>();
        if (c.withTarget) rc->targetButton.reset(button);
        f.Step();
        TapAt({640, 360});
        EXPECT_EQ(clicks, c.clicks) << c.withTarget;
        EXPECT_TRUE(f.LogContains("Use Item butonuna mobilde basıldı -> Sağ tık aksiyonu tetiklendi!"));
        EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
        engine::Destroy(stand);
        engine::Destroy(target);
        f.Step();
    }
}

TEST_F(Touchy, ReturnToMenuButtonLoadsItsScene) {
    // The scene lives in memory and has no objects, so the load by name needs no file in the
    // content folder.
    f.AddScene("Menu Of Tests", vtest::Fixture::EmptyScene());
    auto* back = Box("Back", {0, 0}, {200, 100})->AddComponent<MobileButtonAction>();
    EXPECT_EQ(back->mainMenuSceneName, "MainMenu");
    back->mainMenuSceneName = "Menu Of Tests";
    f.Step();
    // The box spans x 540 to 740 and y 310 to 410, so this off-centre point still hits it.
    TapAt({600, 380});
    // The tap has used two frames already; this one gives the scene load time to land before the
    // active scene is read.
    f.Step();
    EXPECT_TRUE(f.LogContains("Mobilde tek dokunma algılandı, Ana Menüye dönülüyor..."));
    EXPECT_EQ(f.engine().activeScene().name(), "Menu Of Tests");
}

TEST_F(Touchy, TextFieldWithoutKeyboardOpensNoScreenKeyboard) {
    std::vector<bool> keyboards;
    // Only activations are recorded, so the expected list of a single false means the field opened
    // text input exactly once, without a screen keyboard.
    TextInput::SetPlatformHandler([&](bool active, bool screenKeyboard) {
        if (active) keyboards.push_back(screenKeyboard);
    });
    GameObject* go = Box("Answer", {0, 0}, {300, 60});
    auto* field = go->AddComponent<NoKeyboardScript>();
    EXPECT_EQ(field->keyboardType, 0);
    f.Step();
    // The component replaces the type during the first frame, so the 0 above holds only until
    // then.
    EXPECT_EQ(field->keyboardType, -1);
    TapAt({640, 360});
    EXPECT_TRUE(field->isFocused()) << "it still takes typing";
    EXPECT_EQ(keyboards, std::vector<bool>{false});
    // The handler refers to the local `keyboards`, so it has to be removed before the test
    // returns.
    TextInput::SetPlatformHandler(nullptr);
}

TEST_F(Touchy, SelectionKeeperParksOnTheDummyWhenEnabledAndEveryFrameOnlyWithControl) {
    // The cursor starts locked and hidden, so the unlocked state seen later must come from the
    // keeper.
    Cursor::lockState = CursorLockMode::Locked;
    Cursor::visible = false;
    auto* cc = f.Create("Cursor")->AddComponent<CursorControllerScript>();
    auto* dummy = Box("Dummy", {-500, 300}, {10, 10})->AddComponent<Button>();
    auto* real = Box("Play", {0, 0}, {200, 80})->AddComponent<Button>();
    GameObject* keeperObject = f.Create("UI");
    // The object stays inactive while its fields are filled in, so that enabling it finds the
    // dummy and the options already set.
    keeperObject->SetActive(false);
    auto* ui = keeperObject->AddComponent<UIController>();
    ui->cc.reset(cc);
    ui->unlockOnStart = true;
    ui->uiControlEnabled = false;
    ui->dummyButtonPC.reset(dummy);

    keeperObject->SetActive(true);
    // No frame has run yet: enabling alone must select the dummy at once.
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject()) << "selected when enabled";
    f.Step();
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None) << "unlocked before the first frame";
    EXPECT_TRUE(Cursor::visible);

    real->Select();
    f.Step(3);
    EXPECT_EQ(EventSystem::selected(), &real->gameObject()) << "control off: not every frame";
    ui->SwitchMenu();
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject()) << "a menu switch parks it";

    ui->EnableControl();
    real->Select();
    f.Step();
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject()) << "control on: every frame";
    ui->DisableControl();
    real->Select();
    f.Step();
    EXPECT_EQ(EventSystem::selected(), &real->gameObject());
    // Control is off again here, so this shows that a direct call parks the selection regardless
    // of that setting.
    ui->SelectDummy();
    EXPECT_EQ(EventSystem::selected(), &dummy->gameObject());

    // Through the menus' link, as a menu page hands over its own dummy (a null one keeps the old).
    MenuSelectionLink* link = keeperObject->GetComponent<MenuSelectionLink>();
    ASSERT_NE(link, nullptr);
    // The first button given gets the selection; the second, here the old dummy, does not.
    link->SwitchMenu(real, dummy, nullptr);
    EXPECT_EQ(EventSystem::selected(), &real->gameObject());
    // Moves the selection away first, so that finding `real` selected after the all-null call
    // shows that the link still remembers it as the dummy.
    dummy->Select();
    link->SwitchMenu(nullptr, nullptr, nullptr);
    EXPECT_EQ(EventSystem::selected(), &real->gameObject());
    // No dummy: nothing is selected and nothing fails.
    ui->dummyButtonPC.reset();
    // Turning the object off and on runs the enabling step again, this time with an empty dummy
    // reference, and the frame after it covers the per-frame path.
    keeperObject->SetActive(false);
    keeperObject->SetActive(true);
    f.Step();
    EXPECT_EQ(f.CountLog(LogLevel::Error), 0);
}

} // namespace
