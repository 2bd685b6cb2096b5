#include "src/bot/BotInputSource.h"

using namespace engine;

BotInputSource& BotInputSource::Get() {
    static BotInputSource s;
    return s;
}

void BotInputSource::Attach() {
    if (Input::source() == this) return;
    inner_ = Input::source();
    Input::SetSource(this);
    for (bool& p : pending_) p = false;
}

void BotInputSource::Detach() {
    if (Input::source() == this) Input::SetSource(inner_);
    inner_ = nullptr;
}

bool BotInputSource::attached() const { return Input::source() == this; }

void BotInputSource::Click(int button) {
    if (button < 0 || button > 2 || pending_[button]) return;
    pending_[button] = true;
    ++clicks_;
}

void BotInputSource::Poll(InputFrame& frame) {
    if (inner_) inner_->Poll(frame);
    for (int b = 0; b < 3; ++b)
        if (pending_[b]) {
            frame.mouse[b] = true;
            pending_[b] = false;
        }
}
