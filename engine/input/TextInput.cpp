#include "engine/input/TextInput.h"

#include "engine/core/Time.h"

namespace engine {
namespace {
struct Stamped {
    TextEvent event;
    int64_t frame; // the last frame that had run when it arrived
};
struct State {
    std::vector<Stamped> pending;
    std::vector<TextEvent> current;
    int64_t currentFrame = -2;
    bool active = false;
    std::function<void(bool, bool)> handler;
};
State& S() {
    static State s;
    return s;
}
} // namespace

// Events arrive between frames and belong to the next frame; anything older was never read and is
// dropped, so a field focused later does not receive stale typing.
const std::vector<TextEvent>& TextInput::events() {
    State& s = S();
    const int64_t frame = Time::frameCount();
    if (frame != s.currentFrame) {
        s.currentFrame = frame;
        s.current.clear();
        std::vector<Stamped> later;
        for (auto& p : s.pending) {
            if (p.frame == frame - 1)
                s.current.push_back(std::move(p.event));
            else if (p.frame >= frame)
                later.push_back(std::move(p));
        }
        s.pending = std::move(later);
    }
    return s.current;
}
void TextInput::PushText(const std::string& utf8) {
    if (!utf8.empty()) S().pending.push_back(Stamped{TextEvent{utf8, {}}, Time::frameCount()});
}
void TextInput::PushKey(const std::string& key) {
    S().pending.push_back(Stamped{TextEvent{{}, key}, Time::frameCount()});
}
void TextInput::SetActive(bool active, bool screenKeyboard) {
    if (S().active == active) return;
    S().active = active;
    if (S().handler) S().handler(active, screenKeyboard);
}
bool TextInput::active() { return S().active; }
void TextInput::SetPlatformHandler(std::function<void(bool, bool)> handler) {
    S().handler = std::move(handler);
}
void TextInput::Clear() {
    S().pending.clear();
    S().current.clear();
}

} // namespace engine
