/*
 * Gathers SDL events between frames and hands them over as one snapshot per Poll. HandleEvent
 * keeps two kinds of state, what is held now and what went down since the last poll, so a press
 * shorter than a frame still shows. Poll merges both into the frame, then clears the one-shot
 * presses, mouse delta and scroll, so a second call in the same frame would find them gone. Typed
 * text and editing keys take another path, straight into TextInput's queue. Mouse and finger
 * positions are turned into screen pixels counted from the bottom left.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/TextInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {
constexpr float kTriggerPressed = 0.5f;
// Longest gap between lifting one finger and the next touch for the two to count as one series of
// taps.
constexpr uint32_t kMultiTapMs = 400;
constexpr float kMultiTapPixels = 40.0f;

std::string Lower(std::string s) {
    // Bytes of 128 and above belong to UTF-8 sequences, which a locale's tolower could break, so
    // only ASCII changes. The cast also matters: tolower is undefined for a negative char.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 128)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Empty for a button SDL has no name for; HandleEvent skips those.
std::string PadButtonName(int button) {
    const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    return n ? std::string("gamepad ") + n : std::string();
}

bool IsEditingKey(const std::string& k) {
    return k == "backspace" || k == "delete" || k == "left" || k == "right" || k == "home" || k == "end" ||
           k == "return" || k == "keypad enter" || k == "escape";
}

void PlatformTextInput(bool active, bool screenKeyboard) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
#ifdef SDL_HINT_ENABLE_SCREEN_KEYBOARD
    // Set before SDL_StartTextInput, which reads the hint when it decides whether to show the
    // keyboard.
    SDL_SetHint(SDL_HINT_ENABLE_SCREEN_KEYBOARD, screenKeyboard ? "auto" : "0");
#else
    (void)screenKeyboard; // older SDL always shows its keyboard where the platform has one
#endif
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}
} // namespace

SdlInputSource::SdlInputSource() { TextInput::SetPlatformHandler(&PlatformTextInput); }

SdlInputSource::~SdlInputSource() {
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    // TextInput's state is static and outlives this object. Without a handler, SetActive only
    // records the flag.
    TextInput::SetPlatformHandler(nullptr);
}

// Falls back to the scancode when the key code has no name. Press and release both get their name
// here, which is how ReleaseKey finds what PressKey stored.
std::string SdlInputSource::KeyName(SDL_Keycode key, SDL_Scancode scancode) {
    std::string n;
    if (key != SDLK_UNKNOWN) n = SDL_GetKeyName(key);
    if (n.empty() && scancode != SDL_SCANCODE_UNKNOWN) n = SDL_GetScancodeName(scancode);
    return Lower(n);
}

void SdlInputSource::PressKey(const std::string& name) {
    if (name.empty()) return;
    // held_ lasts until the release, pressedOnce_ until the next Poll. ReleaseKey touches only
    // held_, so a key pressed and released between two polls is still reported once.
    held_.insert(name);
    pressedOnce_.insert(name);
}
void SdlInputSource::ReleaseKey(const std::string& name) { held_.erase(name); }

void SdlInputSource::ReleaseAll() {
    held_.clear();
    for (bool& b : mouseHeld_) b = false;
    for (auto& [id, pad] : pads_) pad.held.clear();
    // Fingers are only marked here, because Poll has to report them as Canceled before it erases
    // them.
    for (auto& [id, f] : fingers_) f.canceled = true;
}

// Creates the entry on first use, so a pad that sends events before it was opened is tracked too,
// with a null controller.
SdlInputSource::Pad& SdlInputSource::PadFor(SDL_JoystickID id) { return pads_[id]; }

Vector2 SdlInputSource::WindowScale(uint32_t windowId) const {
    // Mouse events come in window points; the screen is measured in drawable pixels (HiDPI).
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {1, 1};
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return {1, 1};
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // A zero size would divide by zero or scale every position to nothing.
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {1, 1};
    // A window of 800x600 points with a 1600x1200 drawable gives {2, 2}.
    return {static_cast<float>(dw) / static_cast<float>(ww), static_cast<float>(dh) / static_cast<float>(wh)};
}

// Lowest number not in use: with fingers 0, 1 and 2 down and 1 gone, the next touch gets 1. A
// lifted finger keeps its number until Poll has reported the end.
int SdlInputSource::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (auto& [k, f] : fingers_)
            if (f.id == id) used = true;
        if (!used) return id;
    }
}

void SdlInputSource::DropMouseMotion(int polls) {
    mouseDelta_ = {0, 0};
    // The larger count wins, so a short request cannot cut down a longer one still running.
    dropMotionPolls_ = std::max(dropMotionPolls_, std::clamp(polls, 0, 8));
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN: {
        const std::string name = KeyName(e.key.keysym.sym, e.key.keysym.scancode);
        if (IsEditingKey(name)) TextInput::PushKey(name); // repeats too: held backspace keeps erasing
        // A repeat must not press again: after ReleaseAll it would put the key back into held_.
        if (!e.key.repeat) PressKey(name);
        break;
    }
    case SDL_KEYUP:
        ReleaseKey(KeyName(e.key.keysym.sym, e.key.keysym.scancode));
        break;
    case SDL_TEXTINPUT:
        TextInput::PushText(e.text.text);
        break;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break; // touches are reported as touches
        const Vector2 s = WindowScale(e.motion.windowID);
        // SDL counts y downwards from the top. At height 1080 and scale 1, y = 0 becomes 1079 and
        // y = 1079 becomes 0.
        mousePos_ = {static_cast<float>(e.motion.x) * s.x,
                     static_cast<float>(Screen::height()) - 1.0f - static_cast<float>(e.motion.y) * s.y};
        if (focused_)
            mouseDelta_ +=
                Vector2(static_cast<float>(e.motion.xrel) * s.x, -static_cast<float>(e.motion.yrel) * s.y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = -1;
        if (e.button.button == SDL_BUTTON_LEFT) b = 0;
        if (e.button.button == SDL_BUTTON_RIGHT) b = 1;
        if (e.button.button == SDL_BUTTON_MIDDLE) b = 2;
        if (b < 0) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        mouseHeld_[b] = down;
        if (down) mousePressedOnce_[b] = true;
        const Vector2 s = WindowScale(e.button.windowID);
        // Taken from the click as well, so the position is right even if no motion event came
        // before it.
        mousePos_ = {static_cast<float>(e.button.x) * s.x,
                     static_cast<float>(Screen::height()) - 1.0f - static_cast<float>(e.button.y) * s.y};
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float y = static_cast<float>(e.wheel.y);
        // SDL reports flipped scrolling with the sign reversed; this turns it back.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        scroll_ += y;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            Log::Warning(std::string("A gamepad was plugged in but could not be opened: ") + SDL_GetError());
            break;
        }
        // In this event `which` is a device index, while the button, axis and removal events carry
        // the instance id, so pads_ is keyed by the latter.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        Pad& p = PadFor(id);
        if (p.controller && p.controller != c) SDL_GameControllerClose(p.controller);
        p.controller = c;
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("Gamepad connected: ") + (name ? name : "unknown"));
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(e.cdevice.which);
        if (it == pads_.end()) break;
        if (it->second.controller) SDL_GameControllerClose(it->second.controller);
        // The pad's held buttons and axes go with it, so nothing stays stuck down after
        // unplugging.
        pads_.erase(it);
        Log::Info("Gamepad disconnected.");
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const std::string name = PadButtonName(e.cbutton.button);
        if (name.empty()) break;
        Pad& p = PadFor(e.cbutton.which);
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            // Kept per pad, so letting go of a button on one pad does not release the same button
            // on another.
            p.held.insert(name);
            pressedOnce_.insert(name);
        } else {
            p.held.erase(name);
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        if (e.caxis.axis >= SDL_CONTROLLER_AXIS_MAX) break;
        Pad& p = PadFor(e.caxis.which);
        float v = static_cast<float>(e.caxis.value) / 32767.0f;
        // The raw minimum -32768 would give slightly less than -1.
        v = std::clamp(v, -1.0f, 1.0f);
        p.axes[e.caxis.axis] = v;
        // Triggers act as buttons once pressed halfway.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
            e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            const std::string name = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "gamepad lefttrigger"
                                                                                     : "gamepad righttrigger";
            if (v >= kTriggerPressed) {
                // Axis events keep coming while the trigger moves, and only crossing the threshold
                // is a press. Otherwise a further squeeze and release within one frame would show
                // the trigger down for that extra frame.
                if (!p.held.count(name)) pressedOnce_.insert(name);
                p.held.insert(name);
            } else {
                p.held.erase(name);
            }
        }
        break;
    }
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        Finger f;
        f.id = FreeFingerId();
        f.position = {e.tfinger.x * static_cast<float>(Screen::width()),
                      (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
        f.polled = f.position;
        f.began = true;
        // Unsigned subtraction stays right when the millisecond counter wraps. A finger lifted at
        // 1000 ms and a touch at 1300 ms, 20 pixels away, gives tapCount 2.
        if (lastTap_.valid && e.tfinger.timestamp - lastTap_.time <= kMultiTapMs &&
            glm::length(f.position - lastTap_.position) <= kMultiTapPixels)
            f.tapCount = lastTap_.count + 1;
        fingers_[static_cast<int64_t>(e.tfinger.fingerId)] = f;
        break;
    }
    case SDL_FINGERMOTION: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto it = fingers_.find(static_cast<int64_t>(e.tfinger.fingerId));
        // After a cancel the finger may still be on the glass, but Poll has erased it, so its
        // later events are ignored.
        if (it == fingers_.end()) break;
        it->second.position = {e.tfinger.x * static_cast<float>(Screen::width()),
                               (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
        break;
    }
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto it = fingers_.find(static_cast<int64_t>(e.tfinger.fingerId));
        if (it == fingers_.end()) break;
        it->second.position = {e.tfinger.x * static_cast<float>(Screen::width()),
                               (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
        it->second.ended = true;
        lastTap_ = LastTap{it->second.position, e.tfinger.timestamp, it->second.tapCount, true};
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAll();
            focused_ = false;
            mouseDelta_ = {0, 0};
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        ReleaseAll();
        break;
    default:
        break;
    }
}

// Most fields are assigned, but touches are appended, so the frame must arrive with an empty touch
// list.
void SdlInputSource::Poll(InputFrame& frame) {
    frame.keys = held_;
    for (auto& [id, pad] : pads_) frame.keys.insert(pad.held.begin(), pad.held.end());
    frame.keys.insert(pressedOnce_.begin(), pressedOnce_.end());
    pressedOnce_.clear();
    for (int i = 0; i < 3; ++i) {
        frame.mouse[i] = mouseHeld_[i] || mousePressedOnce_[i];
        mousePressedOnce_[i] = false;
    }
    if (Cursor::lockState == CursorLockMode::Locked)
        frame.mousePosition = {std::floor(Screen::width() / 2.0f), std::floor(Screen::height() / 2.0f)};
    else
        frame.mousePosition = mousePos_;
    // DropMouseMotion(2) makes two polls report zero; the third reports movement again. Movement
    // gathered meanwhile is thrown away.
    frame.mouseDelta = dropMotionPolls_ > 0 ? Vector2(0, 0) : mouseDelta_;
    mouseDelta_ = {0, 0};
    if (dropMotionPolls_ > 0) --dropMotionPolls_;
    frame.scroll = scroll_;
    scroll_ = 0;

    // Sticks: of several pads the one pushed furthest wins on each axis.
    static const char* kAxisNames[] = {"gamepad leftx", "gamepad lefty", "gamepad rightx", "gamepad righty"};
    // The index serves both arrays, so kAxisNames has to follow SDL's axis order: left x, left y,
    // right x, right y.
    for (int a = 0; a < 4; ++a) {
        float best = 0;
        for (auto& [id, pad] : pads_) {
            float v = pad.axes[a];
            if (a == SDL_CONTROLLER_AXIS_LEFTY || a == SDL_CONTROLLER_AXIS_RIGHTY)
                v = -v; // SDL: down positive
            // Compared by size with the sign kept: -0.8 on one pad beats 0.3 on another.
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
        if (!pads_.empty()) frame.axes[kAxisNames[a]] = best;
    }

    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        t.tapCount = f.tapCount;
        bool remove = false;
        // Tested first, so every touch is seen to start. A finger put down at x = 100 and lifted
        // at 104 before any poll shows Began at 104, then Ended with a delta of 0.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = {0, 0};
            f.began = false; // an end in the same frame shows next frame
        } else if (f.canceled) {
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = f.position - f.polled;
            remove = true;
        } else if (f.ended) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.position - f.polled;
            remove = true;
        } else {
            t.deltaPosition = f.position - f.polled;
            t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved
                                                                         : TouchPhase::Stationary;
        }
        // Only after the deltas above, which measure from the previous poll's position.
        f.polled = f.position;
        frame.touches.push_back(t);
        it = remove ? fingers_.erase(it) : std::next(it);
    }
    // The map is ordered by SDL's finger ids, not by the small numbers given out here.
    std::sort(frame.touches.begin(), frame.touches.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

} // namespace engine
