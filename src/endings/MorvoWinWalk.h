#pragma once
// The walk both victory scenes share: turn 10 degrees left, walk 2 seconds, turn 170 degrees right,
// walk 2 seconds, along the player's own forward axis at game time.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

namespace MorvoWinWalk {
inline constexpr float kFirstTurn = -10;  ///< degrees of yaw
inline constexpr float kSecondTurn = 170; ///< degrees of yaw
inline constexpr float kLegSeconds = 2;   ///< game seconds of each leg

/// Adds `degrees` to the yaw of `t`, keeping its pitch and roll.
void Turn(engine::Transform& t, float degrees);
/// Moves `player` forward by `speed` units per game second for kLegSeconds, one step a frame; a
/// player gone mid-way ends the leg.
engine::Routine Leg(engine::Ref<engine::Transform> player, float speed);
/// Both turns and both legs; nothing moves without a player.
engine::Routine Walk(engine::Ref<engine::Transform> player, float speed);
} // namespace MorvoWinWalk
