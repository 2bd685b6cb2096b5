#pragma once
// Detour's status words (dtStatus) read out for log lines, so that a failure says why: out of
// memory, a full buffer, a bad parameter, data of another version...
#include <string>

namespace engine {

/// Detour or DetourTileCache status `status` as text: the outcome ("failed", "succeeded", "in
/// progress") then its detail bits, e.g. "failed: out of memory, buffer too small".
std::string NavStatusText(unsigned int status);

} // namespace engine
