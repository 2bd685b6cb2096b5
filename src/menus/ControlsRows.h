#pragma once
// The rows of the controls page: one per rebindable action, its label and three binding buttons
// (two keys, one gamepad), made at run time from the bindings table so a new action gets its row.
// Their words come from the string tables in the current language.
#include "engine/input/Rebinding.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
} // namespace engine

struct ControlsRow {
    engine::RebindAction action;
    engine::GameObject* root = nullptr;
    engine::Text* label = nullptr;
    std::array<engine::Button*, 3> slots{}; ///< Key1, Key2, Gamepad
    std::array<engine::Text*, 3> slotText{};
};

/// The table's actions in the page's order: moving first, then the play buttons, the menu buttons,
/// the look stick; actions the game does not know follow in table order.
std::vector<engine::RebindAction> ControlsPageActions(const engine::BindingTable& table);
/// The row's caption in the current language ("Run"); an action the game does not know shows its
/// table name.
std::string ControlsActionLabel(const engine::RebindAction& action);
/// The short name of one input in the current language ("Space", "Left stick up").
std::string ControlsSourceLabel(const std::string& source);
/// The text of one slot: its sources' short names joined by " / ", or "—" when empty.
std::string ControlsSlotLabel(const std::vector<std::string>& sources);
/// Shows `text` in slot `slot` (0 to 2) of `row`, in a smaller font where a long name would run
/// past the slot (no smaller than 11 canvas units).
void SetControlsSlotText(ControlsRow& row, int slot, const std::string& text);
/// Makes row `index` under `parent` (rows 32 canvas units apart from the parent's top), in the
/// scene of `parent`.
ControlsRow BuildControlsRow(engine::Transform& parent, const engine::RebindAction& action, int index);
