/*
 * Feeds hand-made SDL events to the input source and checks what the game sees through Input after
 * each engine step. Events pushed between two steps are gathered by the source, turned into one
 * frame when it is polled, and then run through the default bindings to give named buttons and
 * axes. The tests therefore follow a fixed rhythm: push, step, check, and step again to see an
 * edge or a movement die away. Input, Screen, Cursor and TextInput are global state shared by the
 * tests.
 */
#include "engine/input/SdlInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/input/Bindings.h"
#include "engine/input/TextInput.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds a key event as SDL would deliver it. The scancode may stay unknown, because the key code
// alone is enough to name the key.
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode sc = SDL_SCANCODE_UNKNOWN, bool repeat = false) {
    SDL_Event e;
    // SDL_Event is a union, so zeroing it all gives the fields that are not set below a known
    // value.
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// Positions are in SDL's window coordinates, with the origin at the top left.
SDL_Event MouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Carries the position and the movement separately, as SDL does, so a test can give a movement
// that does not match the change of position.
SDL_Event MouseMove(int x, int y, int dx, int dy) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
SDL_Event Wheel(int y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// Finger positions are fractions of the window from 0 to 1, and the time is in milliseconds. The
// id is whatever the device reports and need not be small or start at 0.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 time = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.timestamp = time;
    return e;
}
SDL_Event PadButton(bool down, SDL_GameControllerButton b, SDL_JoystickID pad = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// The value is SDL's raw range of -32768 to 32767, before any dead zone or scaling.
SDL_Event PadAxis(SDL_GameControllerAxis a, Sint16 value, SDL_JoystickID pad = 0) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = value;
    return e;
}

// An engine stepping frames with the SDL source installed and the built-in bindings.
struct InputFixture : ::testing::Test {
    void SetUp() override {
        // Expected positions below are worked out from this size: touches are scaled by it and
        // mouse heights are flipped against it.
        Screen::SetSize(800, 600);
        TextInput::Clear();
        engine = std::make_unique<Engine>();
        Input::SetSource(&source);
        table = DefaultBindings();
        // Reads the fixture's table at each frame, so a change to it counts from the next step.
        // The 0.02 matches the step in Frame, which the look axis depends on.
        Input::SetBinder([this](InputFrame& f) { ApplyBindings(table, f, 0.02f); });
    }
    void TearDown() override {
        // Input points at the source, and the binder captures this fixture, so both must be let go
        // before the members are destroyed.
        Input::SetSource(nullptr);
        Input::SetBinder(nullptr);
        Cursor::lockState = CursorLockMode::None;
    }
    void Frame() { engine->Step(0.02); }
    // Hands the event straight to the source, past SDL's own queue, so no window or device is
    // needed.
    void Push(const SDL_Event& e) { source.HandleEvent(e); }

    SdlInputSource source;
    BindingTable table;
    std::unique_ptr<Engine> engine;
};

TEST(SdlInputNames, KeyNamesAreLowerCase) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {{SDLK_w, "w"},
                          {SDLK_SPACE, "space"},
                          {SDLK_ESCAPE, "escape"},
                          {SDLK_LSHIFT, "left shift"},
                          {SDLK_RETURN, "return"},
                          {SDLK_1, "1"},
                          {SDLK_9, "9"},
                          {SDLK_F1, "f1"},
                          {SDLK_F12, "f12"},
                          {SDLK_UP, "up"},
                          {SDLK_y, "y"},
                          {SDLK_n, "n"},
                          {SDLK_KP_ENTER, "keypad enter"},
                          {SDLK_BACKSPACE, "backspace"}};
    for (const Case& c : cases) EXPECT_EQ(SdlInputSource::KeyName(c.key, SDL_SCANCODE_UNKNOWN), c.name);
    // With no usable key code the name comes from the key's physical place.
    EXPECT_EQ(SdlInputSource::KeyName(SDLK_UNKNOWN, SDL_SCANCODE_A), "a");
}

TEST_F(InputFixture, KeyDownHeldUpOverFrames) {
    Push(Key(true, SDLK_w));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Forward"), 1.0f);
    Push(Key(true, SDLK_w, SDL_SCANCODE_W, true)); // key repeat is not a new press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    Push(Key(false, SDLK_w));
    // The release shows as an up edge in this frame only, while the held state and the axis drop
    // at once.
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Forward"), 0.0f);
    Frame();
    EXPECT_FALSE(Input::GetKeyUp("w"));
}

TEST_F(InputFixture, TapInsideOneFrameStillCounts) {
    Push(Key(true, SDLK_ESCAPE));
    Push(Key(false, SDLK_ESCAPE));
    // Both events arrive before the poll, so looking only at the final state would miss the tap.
    // The source shows the key as pressed for this frame and lets the release follow in the next.
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    // Escape is bound to two actions, and one press raises both.
    EXPECT_TRUE(Input::GetButtonDown("Cancel"));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Pause"));
    EXPECT_FALSE(Input::GetKey("escape"));
}

TEST_F(InputFixture, NamedButtonsFromKeys) {
    Push(Key(true, SDLK_LSHIFT));
    Push(Key(true, SDLK_SPACE));
    Push(Key(true, SDLK_a));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Run"));
    EXPECT_TRUE(Input::GetButton("Look Behind"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Strafe"), -1.0f);
    Push(Key(true, SDLK_d)); // both directions cancel
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Strafe"), 0.0f);
    // Nothing new arrived for left shift: a key stays held until its release, while the down edge
    // lasted one frame.
    EXPECT_TRUE(Input::GetButton("Run"));
    EXPECT_FALSE(Input::GetButtonDown("Run"));
}

TEST_F(InputFixture, MouseButtonsPositionWheelAndLookAxes) {
    // Sets a starting position with no movement, so the later look values come from the second
    // move alone.
    Push(MouseMove(100, 100, 0, 0));
    Push(MouseButton(true, SDL_BUTTON_RIGHT, 100, 100));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetButtonDown("Use Item"));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 100.0f);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 600.0f - 1.0f - 100.0f); // origin bottom-left
    Push(MouseMove(130, 80, 30, -20));                                 // right and up
    Push(Wheel(2));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    // Movement is scaled by 0.1: 30 to the right gives 3.0. SDL counts y downwards, so -20 is a
    // move up and gives +2.0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f);
    // The wheel is read in two scales: two notches give 0.2 on the axis and 2 in the raw scroll
    // delta.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 2.0f);
    Push(MouseButton(false, SDL_BUTTON_RIGHT, 130, 80));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f); // movement is per frame
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputFixture, LockedCursorSitsAtScreenCentre) {
    Push(MouseMove(10, 10, 0, 0));
    Cursor::lockState = CursorLockMode::Locked;
    // While the cursor is locked the event's position is ignored and the centre of 800 by 600 is
    // reported, but the movement of 5 still turns into 0.5 of look.
    Push(MouseMove(10, 10, 5, 0));
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(400, 300));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);
}

TEST_F(InputFixture, MovementWithoutFocusOrWhileTakingHoldIsNoLook) {
    SDL_Event focus;
    std::memset(&focus, 0, sizeof focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(MouseMove(10, 10, 7, 0)); // gathered before the focus went: dropped with it
    Push(focus);
    Push(MouseMove(300, 200, 40, 0)); // the pointer crossing the window while another has focus
    Frame();
    // Neither the 7 gathered before the loss nor the 40 after it may turn the view when the player
    // is in another window.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 300.0f) << "the position still follows the pointer";

    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    Push(MouseMove(300, 200, 5, 0));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.5f);

    // Taking hold of the cursor: what is gathered now and in the next poll is the warp, not a look.
    Push(MouseMove(300, 200, 500, 0));
    // The count covers polls: the 500 already gathered and the 3 that follow belong to the first,
    // and the 100 to the second. The 4 in the third poll counts again and gives 0.4.
    source.DropMouseMotion(2);
    Push(MouseMove(300, 200, 3, 0));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Push(MouseMove(400, 300, 100, 0));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Push(MouseMove(400, 300, 4, 0));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.4f);
}

TEST_F(InputFixture, TouchPhasesAndDeltas) {
    // Touches normally act as the mouse too. That is switched off to test them alone and switched
    // back on at the end, since the flag is global.
    Input::simulateMouseWithTouches = false;
    Push(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Device id 77 becomes 0: the game sees small numbers given out in order of arrival.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 300));
    // A finger that stays down without an event is still listed, now as stationary.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Push(Finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 12, 0.1f, 0.9f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Across, (0.75 - 0.5) * 800 = 200. Down the screen, y falls from 0.5 to 0.25, which is a move
    // up of 0.25 * 600 = 150 with the origin at the bottom.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(200, 150));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Push(Finger(SDL_FINGERUP, 77, 0.75f, 0.25f));
    Frame();
    // A lifted finger stays in the list for one frame so that its end can be seen, and is gone in
    // the next.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The remaining finger moves to index 0 but keeps its id 1, so a finger must be followed by id
    // and not by index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // Losing focus cancels what is still down.
    SDL_Event focus;
    std::memset(&focus, 0, sizeof focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Its release may never arrive once the window has lost focus, so the touch is ended as
    // cancelled, shown for one frame and then dropped.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::simulateMouseWithTouches = true;
}

TEST_F(InputFixture, QuickTapShowsBeganThenEnded) {
    Push(Finger(SDL_FINGERDOWN, 5, 0.2f, 0.2f, 1000));
    Push(Finger(SDL_FINGERUP, 5, 0.2f, 0.2f, 1050));
    // Down and up came before the same poll. The touch is spread over two frames, so code waiting
    // for a beginning or an end misses neither.
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // touches act as the mouse
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // This press comes 150 ms after the release at 1050 and in the same place, so it counts as the
    // second tap of a pair.
    Push(Finger(SDL_FINGERDOWN, 6, 0.2f, 0.2f, 1200)); // second tap close by
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
}

TEST_F(InputFixture, GamepadButtonsAndDeadZone) {
    Push(PadButton(true, SDL_CONTROLLER_BUTTON_START));
    Push(PadButton(true, SDL_CONTROLLER_BUTTON_A));
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    EXPECT_TRUE(Input::GetButtonDown("Submit"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // A clicks
    EXPECT_TRUE(Input::anyKeyDown());
    Push(PadButton(false, SDL_CONTROLLER_BUTTON_START));
    Push(PadButton(false, SDL_CONTROLLER_BUTTON_A));
    // The shoulder button is pressed here and not released again in this test, so Run stays held
    // until the pad is removed.
    Push(PadButton(true, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Pause"));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetButton("Run"));

    struct Case {
        Sint16 raw;
        float forward;
    };
    // Stick up is negative in SDL; 0.2 of travel is dead, the rest is rescaled to 0..1.
    const Case cases[] = {{0, 0.0f},      {-6000, 0.0f},  {6000, 0.0f},
                          {-32767, 1.0f}, {32767, -1.0f}, {-19660, 0.5f}};
    // Worked through for -19660: divided by 32767 it is about -0.6, flipped to 0.6, then (0.6 -
    // 0.2) / 0.8 = 0.5. A raw 6000 is about 0.18 and falls inside the dead zone.
    for (const Case& c : cases) {
        Push(PadAxis(SDL_CONTROLLER_AXIS_LEFTY, c.raw));
        Frame();
        EXPECT_NEAR(Input::GetAxis("Forward"), c.forward, 1e-3f) << c.raw;
    }
    // Right stick looks, scaled by its sensitivity and the frame time; small push is dead.
    Push(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 3000));
    // 3000 of 32767 is about 0.09 of travel, too little to turn the view.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    Push(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Frame();
    // Unlike mouse movement, a stick is a speed, so it is multiplied by the frame time to turn
    // equally fast at any frame rate.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), table.lookSensitivity * 0.02f, 1e-4f);
    // Trigger past halfway uses the item (right mouse button).
    Push(PadAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000));
    // 30000 of 32767 is about 0.92 of the trigger's travel, so it acts as a pressed button.
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetButtonDown("Use Item"));
    // Unplugging drops everything the pad held.
    SDL_Event removed;
    std::memset(&removed, 0, sizeof removed);
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // The id must match the pad whose events were sent; the builders above use 0 by default.
    removed.cdevice.which = 0;
    Push(removed);
    Frame();
    // No release event was sent for the shoulder button or the stick. The source itself must let
    // go, or Run and Forward would stay on with no pad to end them.
    EXPECT_TRUE(Input::GetButtonUp("Run"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Forward"), 0.0f);
    EXPECT_EQ(source.gamepadCount(), 0);
}

TEST_F(InputFixture, TextChannelCarriesTypingAndEditingKeys) {
    SDL_Event t;
    std::memset(&t, 0, sizeof t);
    t.type = SDL_TEXTINPUT;
    // Two letters outside ASCII, each two bytes in UTF-8, check that typed text passes through
    // whole and as one event.
    std::strcpy(t.text.text, "ğş");
    Push(t);
    Push(Key(true, SDLK_BACKSPACE));
    // A repeat is no new press for GetKeyDown, but here it must count, so that holding backspace
    // goes on deleting.
    Push(Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true));
    Frame();
    const auto& ev = TextInput::events();
    // The order of arrival is kept across text and keys, which matters because a deletion applies
    // to what was typed before it.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].text, "ğş");
    EXPECT_EQ(ev[1].key, "backspace");
    EXPECT_EQ(ev[2].key, "backspace");
    // Events last for one frame, so a text field must read them in the frame they arrive.
    Frame();
    EXPECT_TRUE(TextInput::events().empty());
}

TEST_F(InputFixture, VirtualButtonsJoinDevices) {
    // Virtual controls are set by name and need no binding; they appear in the frame beside the
    // device input and get the same down edge.
    Input::SetVirtualButton("Run", true);
    Input::SetVirtualAxis("Forward", 0.5f);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Run"));
    // The value arrives as given, with no dead zone applied.
    EXPECT_FLOAT_EQ(Input::GetAxis("Forward"), 0.5f);
    // Virtual state stays set until it is cleared, so it would leak into later tests.
    Input::ClearVirtual();
}

} // namespace
