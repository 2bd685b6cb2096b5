/*
 * Follows mouse, touch and key input from the fake input source through the event system to the
 * controls. A test changes input.next, runs Frame to deliver it, and then looks at click counters,
 * tints, the selection or the log of a Recorder. What is put into input.next stays held over later
 * frames until the test takes it out, so a press and its release need a frame each. Tests that
 * compare a whole log also fail on a moment too many or in the wrong order.
 */
#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Records the pointer and selection moments it receives.
struct Recorder : Behaviour {
    // Entries are in order of arrival. Presses, releases and clicks end with the button number, so
    // "down0" is the left button and "down1" the right one.
    std::vector<std::string> log;
    void OnPointerEnter(const PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(const PointerEventData&) override { log.push_back("exit"); }
    void OnPointerDown(const PointerEventData& e) override {
        log.push_back("down" + std::to_string(e.button));
    }
    void OnPointerUp(const PointerEventData& e) override { log.push_back("up" + std::to_string(e.button)); }
    void OnPointerClick(const PointerEventData& e) override {
        log.push_back("click" + std::to_string(e.button));
    }
    void OnSelect() override { log.push_back("select"); }
    void OnDeselect() override { log.push_back("deselect"); }
};

TEST_F(UiFixture, ButtonClickThroughItsLabel) {
    Image* img = ImageAt("Button", {0, 0}, {200, 60});
    auto* button = img->gameObject().AddComponent<Button>();
    auto* rec = img->gameObject().AddComponent<Recorder>();
    // The label covers the whole button, so the pointer is over the label too, and the events must
    // still reach the button.
    RectTransform* label = Rect("Label", {0, 0}, {200, 60}, &img->gameObject());
    label->gameObject().AddComponent<Text>()->text = "Başla";
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    MouseAt({400, 300});
    Frame();
    EXPECT_EQ(rec->log, std::vector<std::string>({"enter"}));
    EXPECT_TRUE(button->isPointerInside());
    EXPECT_EQ(img->tint, button->highlightedColor);
    input.next.mouse[0] = true;
    Frame();
    EXPECT_EQ(img->tint, button->pressedColor);
    EXPECT_EQ(EventSystem::selected(), &img->gameObject());
    input.next.mouse[0] = false;
    Frame();
    EXPECT_EQ(clicks, 1);
    // The button selects itself on the press, before later behaviours hear of the press.
    EXPECT_EQ(rec->log, std::vector<std::string>({"enter", "select", "down0", "up0", "click0"}));

    // Pressing on the button and releasing elsewhere is no click.
    input.next.mouse[0] = true;
    // The press needs its own frame while the pointer is still on the button. Moving away in the
    // same frame would press on empty space.
    Frame();
    MouseAt({10, 10});
    input.next.mouse[0] = false;
    Frame();
    EXPECT_EQ(clicks, 1);
    // The release goes to the object that was pressed, even with the pointer elsewhere. It is the
    // last entry, so the exit came before it and no click followed.
    EXPECT_EQ(rec->log.back(), "up0");
    EXPECT_FALSE(button->isPointerInside());

    // Clicking empty space drops the selection.
    Click({10, 10});
    EXPECT_EQ(EventSystem::selected(), nullptr);
    EXPECT_EQ(rec->log.back(), "deselect");

    // A button that is not interactable ignores clicks, also through its canvas group.
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    // The group sits on the canvas, above the button. The button's own interactable field is
    // untouched, yet it ignores the click and takes the disabled colour.
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint, button->disabledColor);
}

TEST_F(UiFixture, RightClickAndHoverLeavesAlongTheTree) {
    Image* panel = ImageAt("Panel", {0, 0}, {400, 400});
    auto* panelRec = panel->gameObject().AddComponent<Recorder>();
    Image* inner = ImageAt("Inner", {0, 0}, {100, 100}, &panel->gameObject());
    auto* innerRec = inner->gameObject().AddComponent<Recorder>();
    MouseAt({400, 300});
    Frame();
    // The pointer is over the inner image, but its parent counts as entered as well. That is why
    // moving onto the bare panel below gives the panel no second "enter".
    EXPECT_EQ(panelRec->log, std::vector<std::string>({"enter"}));
    EXPECT_EQ(innerRec->log, std::vector<std::string>({"enter"}));
    // The panel spans 200 to 600 in x and the inner image 350 to 450, so 250 is on the panel
    // alone.
    MouseAt({250, 300}); // still over the panel only
    Frame();
    EXPECT_EQ(panelRec->log, std::vector<std::string>({"enter"}));
    EXPECT_EQ(innerRec->log, std::vector<std::string>({"enter", "exit"}));
    input.next.mouse[1] = true;
    Frame();
    input.next.mouse[1] = false;
    Frame();
    EXPECT_EQ(panelRec->log, std::vector<std::string>({"enter", "down1", "up1", "click1"}));
}

TEST_F(UiFixture, LockedCursorReachesNoInterface) {
    auto* button = ImageAt("Button", {0, 0}, {200, 200})->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Cursor::lockState = CursorLockMode::Locked;
    Click({400, 300});
    EXPECT_EQ(clicks, 0);
    // Static state, so it has to be put back for later tests. The same click then works, which
    // shows that only the lock had stopped it.
    Cursor::lockState = CursorLockMode::None;
    Click({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, TouchesArePointers) {
    auto* button = ImageAt("Button", {0, 0}, {200, 200})->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Touch t;
    t.fingerId = 0;
    t.position = {400, 300};
    t.phase = TouchPhase::Began;
    input.next.touches = {t};
    Frame();
    EXPECT_TRUE(button->isPointerDown());
    t.phase = TouchPhase::Ended;
    input.next.touches = {t};
    Frame();
    // The lifted finger leaves the touch list. Unlike a mouse, which goes on hovering, a touch
    // pointer is gone then, so the button must no longer count it as inside.
    input.next.touches.clear();
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPointerInside());
}

TEST_F(UiFixture, KeyboardNavigationSubmitAndCancel) {
    // A column of three buttons and a slider to the right of the middle one.
    Button* b[3];
    int clicked[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // The buttons stand at y 100, 0 and -100, so b[0] is at the top and "down" goes up in
        // index.
        b[i] = ImageAt(("B" + std::to_string(i)).c_str(), {0, 100.0f - 100.0f * i}, {150, 50})
                   ->gameObject()
                   .AddComponent<Button>();
        b[i]->onClick.AddListener([&clicked, i] { ++clicked[i]; });
    }
    // At the same height as b[1], so "right" from that button finds it.
    Slider* slider = ImageAt("Slider", {250, 0}, {150, 30})->gameObject().AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(5);
    // Used once a direction is pressed with nothing selected. That press selects b[0] and does not
    // also move on to b[1].
    events->firstSelectedGameObject.reset(&b[0]->gameObject());
    Frame();

    Tap("down"); // nothing selected: the first one is
    EXPECT_EQ(EventSystem::selected(), &b[0]->gameObject());
    Tap("down");
    EXPECT_EQ(EventSystem::selected(), &b[1]->gameObject());
    Tap("down");
    EXPECT_EQ(EventSystem::selected(), &b[2]->gameObject());
    Tap("down"); // nothing further down
    EXPECT_EQ(EventSystem::selected(), &b[2]->gameObject());
    Tap("up");
    EXPECT_EQ(EventSystem::selected(), &b[1]->gameObject());
    PressButton("Submit");
    EXPECT_EQ(clicked[1], 1);
    EXPECT_EQ(clicked[0] + clicked[2], 0);

    Tap("right");
    EXPECT_EQ(EventSystem::selected(), &slider->gameObject());
    Tap("right"); // on a slider left and right change the value
    // With whole numbers a key press moves the value by 1: 5 to 6 here, then two presses left to
    // 4. The selection stays on the slider.
    EXPECT_FLOAT_EQ(slider->value(), 6);
    Tap("left");
    Tap("left");
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_EQ(EventSystem::selected(), &slider->gameObject());

    // Holding a direction repeats after the delay.
    b[1]->Select();
    input.next.keys.insert("down");
    Frame();
    EXPECT_EQ(EventSystem::selected(), &b[2]->gameObject());
    // The direction turns round with no empty frame in between. The new one acts at once, and its
    // repeat delay starts from there.
    input.next.keys.erase("down");
    input.next.keys.insert("up");
    Frame();
    EXPECT_EQ(EventSystem::selected(), &b[1]->gameObject());
    for (int i = 0; i < 20; ++i) Frame(); // one third of a second: no repeat yet
    EXPECT_EQ(EventSystem::selected(), &b[1]->gameObject());
    // Some 40 frames after the first move the repeat has come, so the delay lies between 20 and 40
    // frames. Further repeats would change nothing, as there is no button above b[0].
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(EventSystem::selected(), &b[0]->gameObject());
    input.next.keys.clear();
    Frame();

    // Disabled controls are skipped.
    b[1]->interactable = false;
    b[2]->Select();
    // The disabled b[1] lies between the two, and the move passes over it to b[0].
    Tap("up");
    EXPECT_EQ(EventSystem::selected(), &b[0]->gameObject());
}

TEST_F(UiFixture, SelectionMomentsAndSelectOnUnusedObjects) {
    // These objects have an image and a Recorder but no control, so the selection works on plain
    // objects too.
    GameObject* a = &ImageAt("A", {0, 0}, {10, 10})->gameObject();
    auto* ra = a->AddComponent<Recorder>();
    GameObject* b = &ImageAt("B", {100, 0}, {10, 10})->gameObject();
    auto* rb = b->AddComponent<Recorder>();
    events->SetSelectedGameObject(a);
    events->SetSelectedGameObject(a); // again: nothing new
    events->SetSelectedGameObject(b);
    EXPECT_EQ(ra->log, std::vector<std::string>({"select", "deselect"}));
    EXPECT_EQ(rb->log, std::vector<std::string>({"select"}));
    EXPECT_EQ(events->currentSelectedGameObject(), b);
    // Destroying the selected object must clear the selection, or it would point to a dead object.
    // Its Recorder goes with it, so rb may not be used from here on.
    engine->DestroyImmediate(b);
    EXPECT_EQ(EventSystem::selected(), nullptr);
}

} // namespace
