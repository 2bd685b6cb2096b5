// The controls page in a real window from the real main menu, driven through SDL events as the
// game's loop hands them over: it opens from the options page, a slot takes a real key press, a key
// another action uses asks first, Esc cancels a wait, and Reset puts the defaults back. Frames go
// to build/screens/ for a look at 1280x720 and 800x600.
#include "FixtureWindowTest.h"
#include "engine/app/Prefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Screen.h"
#include "engine/input/Bindings.h"
#include "engine/input/BindingsFile.h"
#include "engine/input/SdlInput.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/common/PrefKeys.h"
#include "src/lang/Strings.h"
#include "src/menus/ControlsRows.h"
#include "support/Fixture.h"

#include <SDL.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Each test begins with Open, which brings up the window, the scene and the controls page. The
// input helpers build SDL events and pass them to Send, which feeds the window and sdl_; the page
// reacts once frames are stepped. Checks then read the page's texts, the installed bindings and
// the player's file, so a change has to arrive in all the places a test looks at.
class ControlsWindow : public vtest::FixtureWindowTest {
protected:
    void Open(int w, int h) {
        if (!vtest::Fixture::HaveBuiltScene("MainMenu")) GTEST_SKIP() << "built assets missing";
        OpenWindow(w, h);
        // OpenWindow can fail or skip by itself, and either one only returns from that call, so
        // the state is asked for here before the window is used.
        if (HasFatalFailure() || IsSkipped()) return;
        w_ = w;
        h_ = h;
        std::filesystem::create_directories(kShots);
        Prefs::SetInt(PrefKeys::OptionsSet, 1);
        // The game's own input path: SDL events into the SDL source, then the installed bindings.
        Input::SetSource(&sdl_);
        InstallBindings();
        ASSERT_TRUE(f_->LoadScene("MainMenu"));
        f_->StepSeconds(4.1); // the logo overlay
        ClickOn("Options Button");
        ClickOn("Controls Button");
        ASSERT_NE(f_->Find("Controls"), nullptr) << "the controls page did not open";
    }
    void TearDown() override {
        // sdl_ is a member of this fixture while Input's source is static, so the pointer is
        // cleared before the object it points to goes away.
        Input::SetSource(nullptr);
        vtest::FixtureWindowTest::TearDown();
    }
    // Goes through SDL's own queue and then empties it, so events SDL queued by itself are handled
    // too, in their order. No frame is stepped here: the callers decide when the game sees the
    // event.
    void Send(SDL_Event e) {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        SDL_Event got;
        while (SDL_PollEvent(&got)) {
            window_->HandleEvent(got);
            sdl_.HandleEvent(got);
        }
    }
    void MoveTo(Vector2 screen) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_->sdl());
        e.motion.x = static_cast<int>(screen.x);
        // SDL counts y down from the top row, the engine up from the bottom. In a 720 high window,
        // y 0 goes out as 719 and y 360 as 359.
        e.motion.y = static_cast<int>(static_cast<float>(Screen::height()) - 1 - screen.y);
        Send(e);
        // Kept because a mouse button event carries a position of its own, which has to match the
        // last move.
        pointer_ = screen;
    }
    void MouseButton(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_->sdl());
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(pointer_.x);
        e.button.y = static_cast<int>(static_cast<float>(Screen::height()) - 1 - pointer_.y);
        Send(e);
    }
    void Key(SDL_Keycode key, SDL_Scancode code) {
        // Press and release each get two frames, so the page sees the key go down before it comes
        // up.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = SDL_GetWindowID(window_->sdl());
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = code;
            Send(e);
            f_->Step(2);
        }
    }
    void PadButton(SDL_GameControllerButton button) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            // The same device id as in PadStick, so buttons and sticks come from one pad.
            e.cbutton.which = 7;
            e.cbutton.button = static_cast<uint8_t>(button);
            e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            Send(e);
            f_->Step(2);
        }
    }
    /// Pushes a stick axis to `value` (SDL's sign: down positive) and lets it go again.
    void PadStick(SDL_GameControllerAxis axis, int16_t value) {
        // The second value brings the stick back to rest, so no push is left for a later wait to
        // pick up. It is spelled int16_t{0} because both list entries must have one type.
        for (int16_t v : {value, int16_t{0}}) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.which = 7;
            e.caxis.axis = static_cast<uint8_t>(axis);
            e.caxis.value = v;
            Send(e);
            f_->Step(2);
        }
    }
    // Clicks the centre of the named object. The move, the press and the release each get a frame
    // of their own, so the control is under the pointer before the button goes down.
    void ClickOn(const std::string& name) {
        MoveTo(Centre(name));
        f_->Step();
        MouseButton(true);
        f_->Step();
        MouseButton(false);
        f_->Step();
        MoveTo({5, static_cast<float>(h_) / 2}); // off the controls, so no hover tint remains
        f_->Step(6);
    }
    std::string TextOf(const std::string& name) {
        GameObject* go = f_->FindAny(name);
        Text* t = go ? go->GetComponent<Text>() : nullptr;
        // A missing object or Text gives a marker with its name, so a failed comparison says what
        // was not found instead of reading through null.
        return t ? t->text : "<missing " + name + ">";
    }
    bool Shown(const std::string& name) { return f_->Find(name) != nullptr; }
    /// The row of the page whose label says `label`, as "Controls Row N".
    std::string Row(const std::string& label) {
        // Rows are numbered from 0 without gaps, so the first missing number ends the search and
        // 40 is only a ceiling. The label needs to contain the text, not equal it, and the first
        // match wins.
        for (int i = 0; i < 40; ++i) {
            const std::string row = "Controls Row " + std::to_string(i);
            if (!f_->FindAny(row)) break;
            if (TextOf(row + " Label").find(label) != std::string::npos) return row;
        }
        ADD_FAILURE() << "no row for " << label;
        return "";
    }
    // Returns a copy, so a list taken before a rebind does not change with it. A button without an
    // entry gives an empty list.
    std::vector<std::string> Sources(const std::string& button) {
        auto it = InstalledBindings().buttons.find(button);
        return it == InstalledBindings().buttons.end() ? std::vector<std::string>{} : it->second;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    std::string UserFile() {
        // Read from disk on each call, so the tests see what was really saved. A file that cannot
        // be opened gives an empty string.
        std::ifstream in(UserBindingsPath(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Shot(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        StepAndRead(rgba, w, h, kShots, name);
    }

    SdlInputSource sdl_;
    Vector2 pointer_{0, 0};
    int w_ = 0, h_ = 0;
    static constexpr const char* kShots = VORTELAK_SHOTS_DIR;
};

TEST_F(ControlsWindow, ARealKeyPressRebindsAndAKeyInUseAsksFirst) {
    Open(1280, 720);
    // An ASSERT or GTEST_SKIP inside Open only leaves Open, so the test has to return by itself.
    if (HasFatalFailure() || IsSkipped()) return;
    Shot("controls");
    const std::string run = Row(Strings::Get("controls.action.run")),
                      behind = Row(Strings::Get("controls.action.lookBehind"));
    EXPECT_EQ(TextOf(run + " Slot 0 Text"), ControlsSourceLabel("left shift"));
    EXPECT_EQ(TextOf(behind + " Slot 0 Text"), ControlsSourceLabel("space"));

    // A click on Run's first key, then a real key press.
    ClickOn(run + " Slot 0");
    EXPECT_TRUE(Shown("Controls Prompt")) << "the page waits for a key";
    Shot("controls_wait");
    Key(SDLK_LCTRL, SDL_SCANCODE_LCTRL);
    EXPECT_FALSE(Shown("Controls Prompt"));
    EXPECT_EQ(TextOf(run + " Slot 0 Text"), ControlsSourceLabel("left ctrl"));
    EXPECT_TRUE(Has(Sources("Run"), "left ctrl"));
    // The new key replaces the one in the clicked slot rather than joining it.
    EXPECT_FALSE(Has(Sources("Run"), "left shift"));
    EXPECT_NE(UserFile().find("left ctrl"), std::string::npos) << "the change is in the player's file";
    // Live: the next frame's Run comes from the new key.
    SDL_Event e{};
    // Sent by hand because Key() would release the key again; GetButton has to be asked while it
    // is still down. The same event, turned into a key up, lets go of it afterwards.
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LCTRL;
    e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
    Send(e);
    f_->Step();
    EXPECT_TRUE(Input::GetButton("Run"));
    e.type = SDL_KEYUP;
    Send(e);
    f_->Step();

    // Space is Look Behind's: the page says so and waits for an answer.
    ClickOn(run + " Slot 1");
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
    // ASSERT, because the clicks that follow need the question's buttons to be there.
    ASSERT_TRUE(Shown("Controls Conflict")) << "no warning for a key in use";
    EXPECT_NE(TextOf("Controls Conflict Text").find(Strings::Get("controls.action.lookBehind")),
              std::string::npos)
        << TextOf("Controls Conflict Text");
    Shot("controls_conflict");
    EXPECT_FALSE(Has(Sources("Run"), "space")) << "nothing changes before the answer";
    ClickOn("Controls Conflict No");
    EXPECT_FALSE(Shown("Controls Conflict"));
    EXPECT_FALSE(Has(Sources("Run"), "space"));
    EXPECT_TRUE(Has(Sources("Look Behind"), "space"));

    ClickOn(run + " Slot 1");
    Key(SDLK_SPACE, SDL_SCANCODE_SPACE);
    ASSERT_TRUE(Shown("Controls Conflict"));
    ClickOn("Controls Conflict Yes");
    EXPECT_TRUE(Has(Sources("Run"), "space"));
    EXPECT_FALSE(Has(Sources("Look Behind"), "space")) << "moved, not shared";
    // The dash marks an empty slot. Look Behind still has its two gamepad sources, but they do not
    // move up into the first key slot.
    EXPECT_EQ(TextOf(behind + " Slot 0 Text"), "\u2014");

    // Esc cancels a wait and stays on the page.
    ClickOn(behind + " Slot 0");
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown("Controls Prompt"));
    EXPECT_TRUE(Shown("Controls")) << "Esc in a wait does not leave the page";
    // Just what was left after space moved to Run: the cancelled wait neither added Escape nor
    // removed a source.
    EXPECT_EQ(Sources("Look Behind"), (std::vector<std::string>{"gamepad rightshoulder", "gamepad y"}));

    ClickOn("Controls Reset");
    EXPECT_TRUE(InstalledBindings() == BaseBindings());
    EXPECT_EQ(TextOf(behind + " Slot 0 Text"), ControlsSourceLabel("space"));
    // Compared as parsed JSON, so spacing does not matter. An empty object means the file no
    // longer overrides anything in the base bindings.
    EXPECT_EQ(nlohmann::json::parse(UserFile()), nlohmann::json::object());

    // Esc on the page itself goes back to the options.
    Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(Shown("Controls"));
    EXPECT_TRUE(Shown("Options"));
}

TEST_F(ControlsWindow, TheLookSettingsApplyAtOnceAndFitASmallWindow) {
    Open(800, 600);
    if (HasFatalFailure() || IsSkipped()) return;
    Shot("controls_800");
    // Each click flips its switch once, so the value expected after it is the opposite of the
    // default: the two inverts start off and raw mouse starts on.
    ClickOn("Invert Mouse Y");
    EXPECT_TRUE(InstalledBindings().invertMouseY);
    ClickOn("Raw Mouse");
    EXPECT_FALSE(InstalledBindings().rawMouse);
    ClickOn("Invert Pad Y");
    EXPECT_TRUE(InstalledBindings().invertLookY);
    EXPECT_FALSE(InstalledBindings().invertMouseY && !InstalledBindings().invertLookY);
    const auto doc = nlohmann::json::parse(UserFile());
    // The file groups the switches by device, so both inverts are called invertY: invertMouseY is
    // stored under mouse and invertLookY under gamepad.
    EXPECT_EQ(doc["mouse"]["invertY"], true);
    EXPECT_EQ(doc["mouse"]["raw"], false);
    EXPECT_EQ(doc["gamepad"]["invertY"], true);
    // Every row and control lies inside the window.
    for (const char* name :
         {"Controls Row 12", "Look Dead Zone", "Controls Reset", "Controls Back", "Controls Title"}) {
        GameObject* go = f_->FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        // Corner 0 is the lower left and corner 2 the upper right, so these two are enough to
        // check all four sides.
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_GE(c[0].x, 0) << name;
        EXPECT_GE(c[0].y, 0) << name;
        EXPECT_LE(c[2].x, 800) << name;
        EXPECT_LE(c[2].y, 600) << name;
    }
    Shot("controls_800_after");
}

TEST_F(ControlsWindow, APadButtonAndAStickPushBindTheGamepadSlots) {
    Open(1280, 720);
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string run = Row(Strings::Get("controls.action.run")),
                      forward = Row(Strings::Get("controls.action.forward")),
                      lookY = Row(Strings::Get("controls.action.lookUpDown"));
    // Slot 2 takes gamepad input; slots 0 and 1 take keys.
    ClickOn(run + " Slot 2");
    Key(SDLK_q, SDL_SCANCODE_Q); // a key is no pad input: the wait goes on
    EXPECT_TRUE(Shown("Controls Prompt"));
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_FALSE(Shown("Controls Prompt"));
    // The pad button takes the gamepad place alone and leaves both shift keys as they were.
    EXPECT_EQ(Sources("Run"), (std::vector<std::string>{"left shift", "right shift", "gamepad dpup"}));
    EXPECT_EQ(TextOf(run + " Slot 2 Text"), ControlsSourceLabel("gamepad dpup"));

    // The right stick pushed up for Forward: the look rows use that stick, so the page asks.
    ClickOn(forward + " Slot 2");
    // Up is negative in SDL, so this is a full push up.
    PadStick(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    ASSERT_TRUE(Shown("Controls Conflict"));
    EXPECT_NE(TextOf("Controls Conflict Text").find(Strings::Get("controls.action.lookUpDown")),
              std::string::npos);
    ClickOn("Controls Conflict Yes");
    // The stick is stored without a direction, which is held by invert instead. The label joins
    // the two again: not inverted reads as "gamepad righty +".
    EXPECT_EQ(InstalledBindings().axes.at("Forward").stick, "gamepad righty");
    EXPECT_FALSE(InstalledBindings().axes.at("Forward").invert) << "pushed up means forward";
    EXPECT_EQ(TextOf(forward + " Slot 2 Text"), ControlsSourceLabel("gamepad righty +"));
    // The stick moved to Forward, so the look row's gamepad slot is now empty.
    EXPECT_EQ(TextOf(lookY + " Slot 2 Text"), "\u2014");
}

} // namespace
