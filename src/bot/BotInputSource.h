#pragma once
// The bot's hand on the mouse and the keyboard: an input source put in front of the devices' one.
// It passes the devices' frame through and adds what the bot does that the input layer has no
// virtual control for: mouse clicks, key presses and the pointer's place on the screen (named
// buttons and axes go through Input::SetVirtualButton / SetVirtualAxis).
#include "engine/core/Input.h"

#include <string>
#include <vector>

class BotInputSource : public engine::InputSource {
public:
    /// The one instance (it outlives every engine, so the input layer never holds a dead pointer).
    static BotInputSource& Get();

    /// Puts itself in front of the installed source; does nothing when it already is.
    void Attach();
    /// Gives the input layer back the source it wrapped, if it is still in front.
    void Detach();
    bool attached() const;

    /// Holds mouse button `button` (0 left, 1 right) down for the next polled frame only, so that
    /// the game sees one press; a second call before that frame changes nothing.
    void Click(int button);
    /// Holds key `key` ("space", "1") down for the next polled frame only: one press.
    void PressKey(const std::string& key);
    /// Puts the pointer at `pixels` (origin bottom-left) from the next frame on, until ReleasePointer.
    void PointAt(engine::Vector2 pixels);
    /// Gives the pointer back to the device.
    void ReleasePointer();
    /// Presses (clicks and keys) sent to the game since the start.
    int clicks() const { return clicks_; }

    void Poll(engine::InputFrame& frame) override;

private:
    engine::InputSource* inner_ = nullptr;
    bool pending_[3] = {false, false, false};
    std::vector<std::string> keys_;
    bool pointing_ = false;
    engine::Vector2 pointer_{0, 0};
    int clicks_ = 0;
};
