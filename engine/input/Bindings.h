#pragma once
// The bindings table: which keys, mouse buttons and gamepad controls make each named button and
// axis. Read from content/input.json with the player's override merged over it.
#include "engine/core/Input.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

/// A named axis built from keys (each held key adds +1 or -1) and a stick, clamped to [-1, 1].
struct AxisBinding {
    std::vector<std::string> positive; ///< keys, "mouse N" or gamepad buttons
    std::vector<std::string> negative;
    std::string stick;   ///< raw axis such as "gamepad leftx"; empty for none
    bool invert = false; ///< flips the stick

    bool operator==(const AxisBinding&) const = default;
};

struct BindingTable {
    /// Named button -> sources: key names, "mouse 0".."mouse 2", gamepad buttons ("gamepad a").
    std::map<std::string, std::vector<std::string>> buttons;
    /// Named axis -> keys and stick ("Forward", "Strafe").
    std::map<std::string, AxisBinding> axes;
    /// Mouse button 0..2 -> gamepad buttons or keys that also press it (click, use item).
    std::map<int, std::vector<std::string>> mouseButtons;
    float mouseScale = 0.1f;       ///< "Mouse X/Y" per pixel of movement
    float scrollScale = 0.1f;      ///< "Mouse ScrollWheel" per wheel step
    float moveDeadZone = 0.2f;     ///< left stick dead zone (fraction of full travel)
    float lookDeadZone = 0.15f;    ///< right stick dead zone
    float lookSensitivity = 12.0f; ///< right stick full travel -> "Mouse X/Y" per second
    std::string lookStickX = "gamepad rightx";
    std::string lookStickY = "gamepad righty";
    bool invertMouseY = false; ///< mouse up looks down
    bool invertLookY = false;  ///< look stick up looks down (apart from the mouse)
    /// Mouse movement as the device reports it, without the desktop's pointer acceleration.
    bool rawMouse = true;

    bool operator==(const BindingTable&) const = default;
};

/// Reads a bindings document into `out` (starting from what `out` holds); false and `error` set
/// when the document has the wrong shape.
bool ParseBindings(const nlohmann::json& doc, BindingTable& out, std::string& error);
/// The table used when content/input.json cannot be read.
BindingTable DefaultBindings();
/// Fills the named buttons and axes of `frame` from its raw keys, mouse and sticks; `dt` is the
/// frame's real time in seconds (for the look stick). Named values already in the frame are kept.
void ApplyBindings(const BindingTable& table, InputFrame& frame, float dt);
/// Scales a stick value so that the dead zone reads 0 and full travel reads 1 (sign kept).
float ApplyDeadZone(float v, float deadZone);

/// Merges the player's bindings document over `out` entry by entry: an entry of the wrong shape is
/// left out (its reason appended to `skipped`) and the others apply. False when `doc` is no object.
bool MergeUserBindings(const nlohmann::json& doc, BindingTable& out, std::vector<std::string>& skipped);

/// The shipped table: content/input.json, or the built-in one when that file is missing or damaged
/// (logged; `shippedOk` false). Does not read the player's file.
BindingTable BaseBindings(bool* shippedOk = nullptr);
/// Loads content/input.json and the player's override (Paths::userData + "/input.json"),
/// installs Input::SetBinder; false on a damaged base file (defaults used).
bool InstallBindings();
/// The table installed by the last InstallBindings or UseBindings (defaults before).
const BindingTable& InstalledBindings();
/// Makes `table` the one the binder applies from the next frame on (the controls page's changes).
void UseBindings(const BindingTable& table);

} // namespace engine
