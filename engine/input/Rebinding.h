#pragma once
// Editing a bindings table from a controls page: the actions a player can rebind, what each one's
// slots hold, which other actions already use an input, and the change itself. Plain functions
// over BindingTable; the page turns presses into source names and saves the result.
#include "engine/input/Bindings.h"

#include <string>
#include <vector>

namespace engine {

/// What a row of the controls page changes.
enum class ActionPart {
    Button,       ///< a named button's sources
    AxisPositive, ///< the keys that push a named axis up, and its stick
    AxisNegative, ///< the keys that push it down, and its stick
    LookX,        ///< the look stick's across axis (no keys)
    LookY,        ///< the look stick's up-down axis (no keys)
};

struct RebindAction {
    std::string name; ///< button or axis name ("Run", "Forward"); empty for the look rows
    ActionPart part = ActionPart::Button;

    bool operator==(const RebindAction&) const = default;
};

/// The slots of a row: two for keys or mouse buttons, one for the gamepad.
enum class BindSlot { Key1, Key2, Gamepad };

/// Every action of `table` a player can rebind, buttons first (in table order), then each axis's two
/// halves, then the look stick.
std::vector<RebindAction> RebindableActions(const BindingTable& table);
/// True for sources of the gamepad ("gamepad a", "gamepad leftx").
bool IsGamepadSource(const std::string& source);
/// True for the raw stick axes a Gamepad slot of an axis or look row takes.
bool IsStickSource(const std::string& source);
/// What `slot` of `action` holds: the key at that place, or for Gamepad every gamepad button (for
/// axis halves and the look rows, the stick with "+"/"-" for the direction first). Empty for none.
std::vector<std::string> SlotSources(const BindingTable& table, const RebindAction& action, BindSlot slot);
/// True when `source` fits `slot` of `action` (a key or mouse button for the key slots, a gamepad
/// button for a button's gamepad slot, a stick or pad button for an axis's, a stick for look rows).
bool SlotAccepts(const RebindAction& action, BindSlot slot, const std::string& source);
/// The other actions that already react to `source` (a stick counts for the rows using it).
std::vector<RebindAction> ActionsUsing(const BindingTable& table, const std::string& source,
                                       const RebindAction& except);
/// Puts `source` in `slot` of `action`. A stick source for an axis half carries its direction:
/// `stickSign` +1 when pushing it that way moves the half, -1 for the other way. A button's
/// gamepad slot replaces all its pad buttons; mouse-button mirrors of the button follow. False
/// (table unchanged) when the slot does not take the source.
bool Rebind(BindingTable& table, const RebindAction& action, BindSlot slot, const std::string& source,
            int stickSign = 1);
/// Takes `source` away from `action` (for a stick, the action's half stops following it).
void Unbind(BindingTable& table, const RebindAction& action, const std::string& source);
/// The first input that went down between `before` and `now`: a key or pad button (the first by
/// name when several), else a mouse button ("mouse N"), else a stick pushed past `stickThreshold`
/// (0..1) with its direction in `stickSign`. Empty when nothing went down.
std::string NewPress(const InputFrame& now, const InputFrame& before, int& stickSign,
                     float stickThreshold = 0.6f);
/// A short name for the page: "W", "Left Shift", "Left mouse", "Pad A", "Left stick Y".
std::string SourceLabel(const std::string& source);

} // namespace engine
