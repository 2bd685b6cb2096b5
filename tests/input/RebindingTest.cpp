// Editing the bindings table as the controls page does, and the look settings applied to the
// frame's values: invert Y (mouse and pad apart) and the sticks' dead zones.
#include "engine/input/Rebinding.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// An action is a name plus the part of it being bound. Buttons have a single part.
const RebindAction kRun{"Run", ActionPart::Button};
const RebindAction kLookBehind{"Look Behind", ActionPart::Button};
const RebindAction kClick{"Click", ActionPart::Button};
// Forward and back are the two halves of one axis, so they share a name and differ in the part.
const RebindAction kForward{"Forward", ActionPart::AxisPositive};
const RebindAction kBack{"Forward", ActionPart::AxisNegative};

InputFrame Held(std::initializer_list<const char*> keys) {
    InputFrame f;
    for (auto k : keys) f.keys.insert(k);
    return f;
}

TEST(Rebinding, EveryActionHasARowAndItsSlotsShowTheTable) {
    const BindingTable t = DefaultBindings();
    const auto actions = RebindableActions(t);
    // One row for each button, two for each axis because its halves are bound apart, and two for
    // the look directions.
    EXPECT_EQ(actions.size(), t.buttons.size() + 2 * t.axes.size() + 2);
    // The table keeps one list of keys per action; the first entry fills Key1 and the second Key2.
    EXPECT_EQ(SlotSources(t, kRun, BindSlot::Key1), std::vector<std::string>{"left shift"});
    EXPECT_EQ(SlotSources(t, kRun, BindSlot::Key2), std::vector<std::string>{"right shift"});
    // The pad has a single slot, so it shows all the pad inputs of the action together.
    EXPECT_EQ(SlotSources(t, kRun, BindSlot::Gamepad),
              (std::vector<std::string>{"gamepad leftshoulder", "gamepad leftstick"}));
    // A stick serves both halves of an axis, so the sign at the end tells which way this half is
    // pushed.
    EXPECT_EQ(SlotSources(t, kForward, BindSlot::Gamepad), std::vector<std::string>{"gamepad lefty +"});
    EXPECT_EQ(SlotSources(t, kBack, BindSlot::Gamepad), std::vector<std::string>{"gamepad lefty -"});
    // Look rows belong to no named entry, hence the empty name, and they offer nothing in a key
    // slot.
    EXPECT_TRUE(SlotSources(t, {"", ActionPart::LookX}, BindSlot::Key1).empty());
    EXPECT_EQ(SourceLabel("gamepad lefty +"), "Left stick up");
    EXPECT_EQ(SourceLabel("left shift"), "Left Shift");
    EXPECT_EQ(SourceLabel("mouse 1"), "Right mouse");
    EXPECT_EQ(SourceLabel("gamepad leftshoulder"), "LB");
}

TEST(Rebinding, AKeyRebindChangesWhatTheFramePresses) {
    BindingTable t = DefaultBindings();
    ASSERT_TRUE(Rebind(t, kRun, BindSlot::Key1, "left ctrl"));
    InputFrame f = Held({"left ctrl"});
    ApplyBindings(t, f, 0.02f);
    EXPECT_TRUE(f.buttons.count("Run"));
    // Starts from a new frame, because ApplyBindings adds to the frame and Run would still be set
    // from the first call.
    f = Held({"left shift"});
    ApplyBindings(t, f, 0.02f);
    EXPECT_FALSE(f.buttons.count("Run")) << "the replaced key no longer runs";
    // An empty second slot takes a key after the first; the same key twice stays once.
    ASSERT_TRUE(Rebind(t, kLookBehind, BindSlot::Key2, "q"));
    EXPECT_EQ(SlotSources(t, kLookBehind, BindSlot::Key2), std::vector<std::string>{"q"});
    // Space already sits in the first slot. Putting it in the second drops q and leaves one space,
    // so the second slot ends up empty.
    ASSERT_TRUE(Rebind(t, kLookBehind, BindSlot::Key2, "space"));
    EXPECT_EQ(SlotSources(t, kLookBehind, BindSlot::Key1), std::vector<std::string>{"space"});
    EXPECT_TRUE(SlotSources(t, kLookBehind, BindSlot::Key2).empty());
}

TEST(Rebinding, SlotsTakeOnlyInputsOfTheirKind) {
    BindingTable t = DefaultBindings();
    // Rebind must refuse before it changes anything; the comparison at the end catches a half-done
    // edit.
    const BindingTable before = t;
    EXPECT_FALSE(Rebind(t, kRun, BindSlot::Key1, "gamepad a"));
    EXPECT_FALSE(Rebind(t, kRun, BindSlot::Gamepad, "x"));
    EXPECT_FALSE(Rebind(t, kRun, BindSlot::Gamepad, "gamepad leftx")) << "a button takes no stick";
    // The reverse of the rule above: a look row takes a stick and no button.
    EXPECT_FALSE(Rebind(t, {"", ActionPart::LookY}, BindSlot::Gamepad, "gamepad a"));
    EXPECT_FALSE(Rebind(t, kRun, BindSlot::Key1, ""));
    EXPECT_TRUE(t == before);
}

TEST(Rebinding, AConflictNamesTheOtherActionAndMovingTheInputResolvesIt) {
    BindingTable t = DefaultBindings();
    // The last argument is the action being edited. It is left out of the search, so a page can
    // ask before it makes the change.
    auto users = ActionsUsing(t, "space", kRun);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0], kLookBehind);
    EXPECT_TRUE(ActionsUsing(t, "space", kLookBehind).empty()) << "an action is no clash with itself";
    // Confirmed: the input leaves the other action and joins this one.
    for (const RebindAction& other : users) Unbind(t, other, "space");
    // Rebind does not take the input away from other actions by itself, so the loop must unbind
    // them first or space would drive both.
    ASSERT_TRUE(Rebind(t, kRun, BindSlot::Key1, "space"));
    EXPECT_TRUE(ActionsUsing(t, "space", kRun).empty());
    InputFrame f = Held({"space"});
    ApplyBindings(t, f, 0.02f);
    EXPECT_TRUE(f.buttons.count("Run"));
    EXPECT_FALSE(f.buttons.count("Look Behind"));
    // A stick shared by the two halves of one axis is no clash; a look row using it is.
    EXPECT_TRUE(ActionsUsing(t, "gamepad lefty", kForward).empty());
    // The right stick's vertical axis already drives looking up and down, so giving it to Forward
    // clashes with that row.
    users = ActionsUsing(t, "gamepad righty", kForward);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].part, ActionPart::LookY);
}

TEST(Rebinding, APadButtonForClickAlsoClicksTheInterface) {
    BindingTable t = DefaultBindings();
    ASSERT_TRUE(Rebind(t, kClick, BindSlot::Gamepad, "gamepad b"));
    // Click is held in two places, the named button and the list for mouse button 0. Rebinding its
    // pad slot must change both, or game and interface would answer to different pad buttons.
    EXPECT_EQ(t.mouseButtons.at(0), std::vector<std::string>{"gamepad b"});
    InputFrame f = Held({"gamepad b"});
    ApplyBindings(t, f, 0.02f);
    EXPECT_TRUE(f.mouse[0]);
    EXPECT_TRUE(f.buttons.count("Click"));
    // The right trigger is among the default pad inputs for Click, so it must do nothing once
    // gamepad b has taken the slot.
    f = Held({"gamepad righttrigger"});
    ApplyBindings(t, f, 0.02f);
    EXPECT_FALSE(f.mouse[0]) << "the replaced pad buttons no longer click";
}

TEST(Rebinding, AStickPushedEitherWayDrivesTheHalfItWasPushedFor) {
    // The sign is the way the stick was pushed while binding, and that push must drive the chosen
    // half. Forward bound with -1 turns a stick at -1 into +1. Back bound with +1 turns +1 into
    // -1, while back bound with -1 leaves the axis as it is.
    const struct {
        RebindAction action;
        int sign;
        float stick;
        float expected;
    } cases[] = {
        {kForward, +1, 1.0f, 1.0f},
        {kForward, -1, -1.0f, 1.0f}, // pushed down for forward: inverted
        {kBack, +1, 1.0f, -1.0f},
        {kBack, -1, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that one binding's inversion does not carry into the next.
        BindingTable t = DefaultBindings();
        ASSERT_TRUE(Rebind(t, c.action, BindSlot::Gamepad, "gamepad righty", c.sign));
        InputFrame f;
        f.axes["gamepad righty"] = c.stick;
        ApplyBindings(t, f, 0.02f);
        EXPECT_FLOAT_EQ(f.axes["Forward"], c.expected) << "sign " << c.sign << " stick " << c.stick;
    }
}

TEST(Rebinding, ANewPressIsTheInputThatWentDownThisFrame) {
    // NewPress compares two frames: w is held in both, so only q is new.
    InputFrame before = Held({"w"}), now = Held({"w", "q"});
    int sign = 0;
    EXPECT_EQ(NewPress(now, before, sign), "q");
    EXPECT_EQ(NewPress(before, before, sign), "") << "a held key is no new press";
    now = Held({"w"});
    now.mouse[1] = true;
    EXPECT_EQ(NewPress(now, before, sign), "mouse 1");
    now = before;
    now.axes["gamepad leftx"] = -0.8f;
    EXPECT_EQ(NewPress(now, before, sign), "gamepad leftx");
    // For a stick the sign comes back through the reference, ready to be handed to Rebind.
    EXPECT_EQ(sign, -1);
    // The stick was at -0.7 before, which already counts as pushed, so moving on to -0.8 reports
    // nothing.
    before.axes["gamepad leftx"] = -0.7f;
    EXPECT_EQ(NewPress(now, before, sign), "") << "a stick already pushed is no new push";
    now.axes["gamepad leftx"] = 0.3f;
    // The earlier frame has no stick value here, so 0.3 is turned down for its size and not
    // because it was pushed before.
    EXPECT_EQ(NewPress(now, Held({"w"}), sign), "") << "a small push is drift";
}

TEST(LookSettings, InvertYFlipsTheMouseAndThePadApart) {
    const struct {
        bool invertMouse, invertPad;
        float mouseY, padY; // "Mouse Y" from the mouse alone, from the pad alone
    } cases[] = {{false, false, 1, 1}, {true, false, -1, 1}, {false, true, 1, -1}, {true, true, -1, -1}};
    // Both devices are set up to give exactly 1 without inversion: 10 units of mouse movement
    // times 0.1, and a full stick times sensitivity 10 times 0.1 seconds. Any sign change then
    // comes from the flags.
    for (const auto& c : cases) {
        BindingTable t = DefaultBindings();
        t.invertMouseY = c.invertMouse;
        t.invertLookY = c.invertPad;
        t.mouseScale = 0.1f;
        t.lookSensitivity = 10;
        t.lookDeadZone = 0;
        // Mouse and pad get separate frames because both feed the same "Mouse Y" axis and would
        // add up or cancel.
        InputFrame mouse;
        mouse.mouseDelta = {0, 10};
        ApplyBindings(t, mouse, 0.1f);
        EXPECT_FLOAT_EQ(mouse.axes["Mouse Y"], c.mouseY) << c.invertMouse << c.invertPad;
        InputFrame pad;
        pad.axes["gamepad righty"] = 1;
        ApplyBindings(t, pad, 0.1f);
        EXPECT_FLOAT_EQ(pad.axes["Mouse Y"], c.padY) << c.invertMouse << c.invertPad;
        EXPECT_FLOAT_EQ(pad.axes["Mouse X"], 0);
    }
}

TEST(LookSettings, TheDeadZonesHideDriftAndKeepFullTravel) {
    BindingTable t = DefaultBindings();
    t.moveDeadZone = 0.3f;
    t.lookDeadZone = 0.25f;
    t.lookSensitivity = 10;
    InputFrame f;
    // Each stick sits just inside its own zone, 0.29 under 0.3 and 0.2 under 0.25, so swapping the
    // two settings would let the left one through.
    f.axes["gamepad lefty"] = 0.29f;
    f.axes["gamepad rightx"] = 0.2f;
    ApplyBindings(t, f, 0.1f);
    EXPECT_FLOAT_EQ(f.axes["Forward"], 0);
    EXPECT_FLOAT_EQ(f.axes["Mouse X"], 0);
    InputFrame g;
    g.axes["gamepad lefty"] = 0.65f;
    g.axes["gamepad rightx"] = -1.0f;
    ApplyBindings(t, g, 0.1f);
    // Rescaled past the zone: (0.65 - 0.3) / (1 - 0.3) = 0.5.
    EXPECT_FLOAT_EQ(g.axes["Forward"], 0.5f);
    // The stick at -1 stays -1 after the dead zone, then times sensitivity 10 and 0.1 seconds
    // gives -1.
    EXPECT_FLOAT_EQ(g.axes["Mouse X"], -1.0f) << "full travel gives the whole look speed";
}

} // namespace
