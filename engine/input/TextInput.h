#pragma once
// Typed text for the focused text field: characters from the platform's text input and the editing
// keys (with key repeat), gathered per frame. Sources fill it; text fields read it.
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// One typed piece: either UTF-8 text or an editing key ("backspace", "delete", "left", "right",
/// "home", "end", "return", "keypad enter", "escape").
struct TextEvent {
    std::string text;
    std::string key;
};

class TextInput {
public:
    /// This frame's typed text and editing keys, in order (what arrived since the previous frame).
    static const std::vector<TextEvent>& events();
    /// Queues typed text for the next frame (sources and tests).
    static void PushText(const std::string& utf8);
    /// Queues an editing key press for the next frame (sources and tests).
    static void PushKey(const std::string& key);
    /// Asks the platform to start or stop text entry (on-screen keyboard unless `screenKeyboard` is
    /// false); the SDL source installs the handler.
    static void SetActive(bool active, bool screenKeyboard = true);
    static bool active();
    /// Installs the platform handler behind SetActive.
    static void SetPlatformHandler(std::function<void(bool active, bool screenKeyboard)> handler);
    /// Drops queued and current events.
    static void Clear();
};

} // namespace engine
