/*
 * Wraps the installed input source and lays the bot's presses and pointer over the frames it
 * delivers. Click, PressKey and PointAt only record what is wanted; Poll merges it in after the
 * wrapped source has filled the frame, then drops the presses but keeps the pointer. Attach clears
 * whatever was recorded before it.
 */
#include "src/bot/BotInputSource.h"

#include <algorithm>

using namespace engine;

BotInputSource& BotInputSource::Get() {
    static BotInputSource s;
    return s;
}

void BotInputSource::Attach() {
    // A second Attach would otherwise store this object as its own inner_, and Poll would call
    // itself without end.
    if (Input::source() == this) return;
    inner_ = Input::source();
    Input::SetSource(this);
    for (bool& p : pending_) p = false;
    keys_.clear();
    pointing_ = false;
}

void BotInputSource::Detach() {
    if (Input::source() == this) Input::SetSource(inner_);
    inner_ = nullptr;
    pointing_ = false;
}

bool BotInputSource::attached() const { return Input::source() == this; }

void BotInputSource::Click(int button) {
    if (button < 0 || button > 2 || pending_[button]) return;
    pending_[button] = true;
    ++clicks_;
}

void BotInputSource::PressKey(const std::string& key) {
    if (key.empty() || std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return;
    keys_.push_back(key);
    ++clicks_;
}

void BotInputSource::PointAt(Vector2 pixels) {
    pointing_ = true;
    pointer_ = pixels;
}

void BotInputSource::ReleasePointer() { pointing_ = false; }

void BotInputSource::Poll(InputFrame& frame) {
    if (inner_) inner_->Poll(frame);
    for (int b = 0; b < 3; ++b)
        if (pending_[b]) {
            frame.mouse[b] = true;
            pending_[b] = false;
        }
    for (const std::string& k : keys_) frame.keys.insert(k);
    keys_.clear();
    if (pointing_) frame.mousePosition = pointer_;
}
