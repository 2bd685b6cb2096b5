/*
 * Keeps two snapshots of input, this frame's and the last one's, and answers queries by looking in
 * the first or comparing both. BeginFrame shifts the current snapshot to previous, lets the source
 * and then the binder fill a new one, and lays virtual controls and the touch-driven mouse on top.
 * A separate record of the buttons the devices alone held serves the any-key queries. The virtual
 * setters only change stored state, so their effect shows from the next BeginFrame.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {
namespace {
struct State {
    InputFrame cur, prev;
    InputSource* source = nullptr;
    std::function<void(InputFrame&)> binder;
    std::unordered_map<std::string, bool> virtualButtons;
    std::unordered_map<std::string, float> virtualAxes;
    bool virtualMouse[3] = {false, false, false};
    // What the devices alone held, for the any-key queries.
    std::unordered_set<std::string> deviceButtons, prevDeviceButtons;
    bool deviceMouse[3] = {false, false, false}, prevDeviceMouse[3] = {false, false, false};
};
State& S() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static State s;
    return s;
}
bool Has(const std::unordered_set<std::string>& set, std::string_view k) {
    return set.find(std::string(k)) != set.end();
}
} // namespace

void Input::SetSource(InputSource* source) { S().source = source; }
InputSource* Input::source() { return S().source; }
void Input::SetBinder(std::function<void(InputFrame&)> binder) { S().binder = std::move(binder); }

void Input::BeginFrame() {
    State& s = S();
    // The old frame moves on with its virtual input included, which is why on-screen controls also
    // give correct down and up edges.
    s.prev = std::move(s.cur);
    // Moving leaves plain members such as scroll and mouse unchanged, so a fresh frame is needed
    // or the source would start from old values.
    s.cur = InputFrame{};
    if (s.source) s.source->Poll(s.cur);
    if (s.binder) s.binder(s.cur);
    s.prevDeviceButtons = std::move(s.deviceButtons);
    // Taken after the binder, so bound buttons count, but before the virtual ones are merged
    // below, so those stay out of anyKey.
    s.deviceButtons = s.cur.buttons;
    for (int b = 0; b < 3; ++b) {
        s.prevDeviceMouse[b] = s.deviceMouse[b];
        s.deviceMouse[b] = s.cur.mouse[b];
        if (s.virtualMouse[b]) s.cur.mouse[b] = true;
    }
    // Buttons form a set: one held by both a device and the screen goes up only when both let go.
    for (auto& [name, held] : s.virtualButtons)
        if (held) s.cur.buttons.insert(name);
    // Axes add up without a clamp: 1.0 from a device and 0.5 from a stick read as 1.5.
    for (auto& [name, v] : s.virtualAxes) s.cur.axes[name] += v;
    if (simulateMouseWithTouches && !s.cur.touches.empty()) {
        const Touch& t = s.cur.touches.front();
        s.cur.mousePosition = t.position;
        // On the frame a touch ends the pointer still follows it but the button is no longer set,
        // so a release is seen at the lift position.
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            s.cur.mouse[0] = true;
            // A simulated click comes from a real touch, so it counts for the any-key queries.
            s.deviceMouse[0] = true;
        }
    }
}

// Also puts the cursor back to free and visible. The installed source, the binder and
// simulateMouseWithTouches stay as they are.
void Input::Reset() {
    State& s = S();
    s.cur = InputFrame{};
    s.prev = InputFrame{};
    s.virtualButtons.clear();
    s.virtualAxes.clear();
    s.deviceButtons.clear();
    s.prevDeviceButtons.clear();
    for (int b = 0; b < 3; ++b) s.virtualMouse[b] = s.deviceMouse[b] = s.prevDeviceMouse[b] = false;
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
}

const InputFrame& Input::current() { return S().cur; }
const InputFrame& Input::previous() { return S().prev; }

bool Input::GetButton(std::string_view n) { return Has(S().cur.buttons, n); }
// An edge is a difference between the two snapshots, so the answer stays the same for every caller
// until the next BeginFrame.
bool Input::GetButtonDown(std::string_view n) { return Has(S().cur.buttons, n) && !Has(S().prev.buttons, n); }
bool Input::GetButtonUp(std::string_view n) { return !Has(S().cur.buttons, n) && Has(S().prev.buttons, n); }

float Input::GetAxis(std::string_view n) {
    auto& a = S().cur.axes;
    auto it = a.find(std::string(n));
    return it == a.end() ? 0.0f : it->second;
}

bool Input::GetKey(std::string_view k) { return Has(S().cur.keys, k); }
bool Input::GetKeyDown(std::string_view k) { return Has(S().cur.keys, k) && !Has(S().prev.keys, k); }
bool Input::GetKeyUp(std::string_view k) { return !Has(S().cur.keys, k) && Has(S().prev.keys, k); }

// The range is tested first, so a number outside 0..2 gives false without touching the array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && S().cur.mouse[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && S().cur.mouse[b] && !S().prev.mouse[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && !S().cur.mouse[b] && S().prev.mouse[b]; }
Vector2 Input::mousePosition() { return S().cur.mousePosition; }
Vector2 Input::mouseScrollDelta() { return {0, S().cur.scroll}; }

int Input::touchCount() { return static_cast<int>(S().cur.touches.size()); }
Touch Input::GetTouch(int i) {
    auto& t = S().cur.touches;
    return (i >= 0 && i < static_cast<int>(t.size())) ? t[static_cast<size_t>(i)] : Touch{};
}
const std::vector<Touch>& Input::touches() { return S().cur.touches; }

bool Input::anyKey() {
    const State& s = S();
    return !s.cur.keys.empty() || s.deviceMouse[0] || s.deviceMouse[1] || s.deviceMouse[2] ||
           !s.deviceButtons.empty();
}

bool Input::anyKeyDown() {
    const State& s = S();
    // Each key is compared by itself, so a new press counts even while another key is still held.
    for (auto& k : s.cur.keys)
        if (!s.prev.keys.count(k)) return true;
    for (int i = 0; i < 3; ++i)
        if (s.deviceMouse[i] && !s.prevDeviceMouse[i]) return true;
    for (auto& b : s.deviceButtons)
        if (!s.prevDeviceButtons.count(b)) return true;
    return false;
}

// Storing false keeps the entry; BeginFrame skips it.
void Input::SetVirtualButton(const std::string& name, bool held) { S().virtualButtons[name] = held; }
void Input::SetVirtualAxis(const std::string& name, float value) { S().virtualAxes[name] = value; }
void Input::SetVirtualMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) S().virtualMouse[button] = held;
}
// The current frame keeps what was already merged; the release appears at the next BeginFrame.
void Input::ClearVirtual() {
    S().virtualButtons.clear();
    S().virtualAxes.clear();
    for (bool& b : S().virtualMouse) b = false;
}

} // namespace engine
