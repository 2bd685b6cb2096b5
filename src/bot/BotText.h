#pragma once
// Numbers and places as the bot's log lines write them.
#include "engine/core/Math.h"

#include <cstdio>
#include <string>

namespace BotText {
/// `v` with `decimals` digits after the point.
inline std::string Fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
/// A place on the floor, "(x, z)".
inline std::string Where(const engine::Vector3& p) { return "(" + Fixed(p.x) + ", " + Fixed(p.z) + ")"; }
} // namespace BotText
