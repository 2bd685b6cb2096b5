#pragma once
// Keyboard, mouse, gamepads and touch from SDL events, turned into one InputFrame per frame.
#include "engine/core/Input.h"

#include <SDL.h>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

/// Raw device state gathered from SDL events. Gamepad buttons appear as keys "gamepad a",
/// "gamepad start", "gamepad leftshoulder", "gamepad dpup", "gamepad lefttrigger" ...; stick
/// positions as axes "gamepad leftx", "gamepad lefty", "gamepad rightx", "gamepad righty" in
/// [-1, 1] with up positive. Bindings turn these into named buttons and axes.
class SdlInputSource : public InputSource {
public:
    SdlInputSource();
    ~SdlInputSource() override;

    /// Takes one SDL event (the platform loop hands over every event; tests push made-up ones).
    void HandleEvent(const SDL_Event& e);
    /// Writes this frame's device state; presses and releases inside one frame still show for a frame.
    void Poll(InputFrame& frame) override;

    /// Lower case key name of an SDL key ("w", "left shift", "return", "keypad enter", "f12").
    static std::string KeyName(SDL_Keycode key, SDL_Scancode scancode);
    /// Throws away the mouse movement gathered so far and reports none for the next `polls` polls
    /// (at most a few: the window calls it when it takes hold of the cursor).
    void DropMouseMotion(int polls);
    /// Number of gamepads seen (open or sending events).
    int gamepadCount() const { return static_cast<int>(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::unordered_set<std::string> held;
        float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    };
    struct Finger {
        int id = 0;
        Vector2 position{0, 0};
        Vector2 polled{0, 0}; // position at the last Poll
        bool began = false, ended = false, canceled = false;
        int tapCount = 1;
    };
    void PressKey(const std::string& name);
    void ReleaseKey(const std::string& name);
    void ReleaseAll();
    Pad& PadFor(SDL_JoystickID id);
    Vector2 WindowScale(uint32_t windowId) const;
    int FreeFingerId() const;

    std::unordered_set<std::string> held_, pressedOnce_;
    bool mouseHeld_[3] = {false, false, false};
    bool mousePressedOnce_[3] = {false, false, false};
    Vector2 mousePos_{0, 0}; // pixels, origin bottom-left
    Vector2 mouseDelta_{0, 0};
    int dropMotionPolls_ = 0;
    bool focused_ = true; // movement over a window without focus is not the player looking
    float scroll_ = 0;
    std::map<SDL_JoystickID, Pad> pads_;
    std::map<int64_t, Finger> fingers_; // by SDL finger id
    struct LastTap {
        Vector2 position{0, 0};
        uint32_t time = 0;
        int count = 0;
        bool valid = false;
    } lastTap_;
};

} // namespace engine
