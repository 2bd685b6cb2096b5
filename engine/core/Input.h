#pragma once
// The input layer's query side: named buttons and axes, keys, mouse buttons, pointer and touches,
// answered alike for every device. Devices (or the test fixture's script) fill an InputFrame once per
// frame through an InputSource; on-screen controls add virtual buttons and axes.
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};      ///< pixels, origin bottom-left
    Vector2 deltaPosition{0, 0}; ///< movement since last frame, pixels
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

/// One frame of raw device state. Key names are lower case: "w", "space", "escape", "left shift",
/// "return", "1", "f12", "up" ...
struct InputFrame {
    std::unordered_set<std::string> keys;
    bool mouse[3] = {false, false, false};
    Vector2 mousePosition{0, 0}; ///< pixels, origin bottom-left
    Vector2 mouseDelta{0, 0};    ///< pixels moved this frame (right and up positive)
    float scroll = 0;            ///< wheel steps this frame (up positive)
    std::vector<Touch> touches;
    std::unordered_set<std::string> buttons;     ///< named buttons held (after bindings)
    std::unordered_map<std::string, float> axes; ///< named axes (after bindings)
};

/// Fills a frame from devices or a script; one is installed at a time.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Writes this frame's state into `frame` (it starts empty).
    virtual void Poll(InputFrame& frame) = 0;
};

enum class CursorLockMode { None, Locked, Confined };

/// Cursor state asked for by the game; the window applies it every frame.
struct Cursor {
    static inline CursorLockMode lockState = CursorLockMode::None;
    static inline bool visible = true;
};

class Input {
public:
    /// Held this frame.
    static bool GetButton(std::string_view name);
    /// Went down this frame (true in exactly one frame per press).
    static bool GetButtonDown(std::string_view name);
    /// Went up this frame.
    static bool GetButtonUp(std::string_view name);
    /// Named axis value ("Forward", "Strafe" in [-1, 1]; "Mouse X/Y" movement; "Mouse ScrollWheel").
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    /// Mouse buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Pointer position in pixels, origin bottom-left.
    static Vector2 mousePosition();
    /// Wheel steps this frame in y.
    static Vector2 mouseScrollDelta();

    static int touchCount();
    /// Touch i of this frame; a default touch when out of range.
    static Touch GetTouch(int i);
    static const std::vector<Touch>& touches();
    /// Any key, mouse button or named button of a device held / pressed this frame; what on-screen
    /// controls hold through the virtual calls below does not count (touching them is no key).
    static bool anyKey();
    static bool anyKeyDown();

    /// When on, the first touch also acts as mouse button 0 and the pointer.
    static inline bool simulateMouseWithTouches = true;

    /// Sets a virtual button (on-screen controls); it stays held until released.
    static void SetVirtualButton(const std::string& name, bool held);
    /// Sets a virtual axis value added to the devices' (on-screen stick); stays until changed.
    static void SetVirtualAxis(const std::string& name, float value);
    /// Holds mouse button 0..2 down from the next frame on (an on-screen stand-in for a click) until
    /// released; other numbers are ignored.
    static void SetVirtualMouseButton(int button, bool held);
    static void ClearVirtual();

    /// Installs the source polled each frame (not owned); null means no input.
    static void SetSource(InputSource* source);
    static InputSource* source();
    /// Installs the bindings step run on each raw frame (keys to named buttons and axes).
    static void SetBinder(std::function<void(InputFrame&)> binder);
    /// Polls the source for a new frame; called by the frame loop only.
    static void BeginFrame();
    /// Drops all state (new engine).
    static void Reset();
    static const InputFrame& current();
    static const InputFrame& previous();
};

} // namespace engine
