#pragma once
// The bot's hand on the mouse: an input source put in front of the devices' one. It passes the
// devices' frame through and adds the bot's mouse clicks, which the input layer has no virtual
// control for (named buttons and axes go through Input::SetVirtualButton / SetVirtualAxis).
#include "engine/core/Input.h"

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
    /// Presses sent to the game since the start.
    int clicks() const { return clicks_; }

    void Poll(engine::InputFrame& frame) override;

private:
    engine::InputSource* inner_ = nullptr;
    bool pending_[3] = {false, false, false};
    int clicks_ = 0;
};
