#pragma once
// The player's bindings file, <userData>/input.json: only what differs from the shipped table, so a
// later game version's new defaults still reach the player. Read entry by entry (a mistyped entry
// is skipped with a log line); written atomically (temp file, then rename).
#include "engine/input/Bindings.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

enum class UserBindingsRead {
    Missing, ///< no file: the shipped table stands
    Read,    ///< every entry applied
    Partial, ///< some entries were skipped (logged), the rest applied
    Damaged, ///< not a bindings document: kept aside under a dated name (logged), nothing applied
};

enum class UserBindingsWrite { Written, Failed };

/// Paths::userData + "/input.json".
std::string UserBindingsPath();
/// Merges the player's file over `table` (normally BaseBindings()).
UserBindingsRead LoadUserBindings(BindingTable& table);
/// The document holding what `table` changes from `base` (an empty object when nothing).
nlohmann::json UserBindingsDocument(const BindingTable& table, const BindingTable& base);
/// Writes `table`'s changes from `base` to the player's file; the old file stays whole on failure
/// (logged, temp file removed).
UserBindingsWrite SaveUserBindings(const BindingTable& table, const BindingTable& base);

} // namespace engine
