#pragma once
// The kinds of rule breaking in the player's `guiltType`, which the principal reads.

namespace Guilt {
inline constexpr const char* Running = "running";
inline constexpr const char* Drink = "drink";
inline constexpr const char* Faculty = "faculty";
inline constexpr const char* Escape = "escape";
} // namespace Guilt
