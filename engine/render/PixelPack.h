#pragma once
// RGBA8 pixels packed smaller for the driver's copy: a software GL driver keeps every texture in CPU
// memory, so a world surface with no transparency is stored at 16 bits a texel instead of 32.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// True when all `count` RGBA8 pixels have alpha 255.
bool AllOpaque(const uint8_t* rgba, size_t count);
/// `count` RGBA8 pixels as 5-6-5 (red in the top bits, as GL_UNSIGNED_SHORT_5_6_5 reads them), each
/// channel rounded to its nearest step; alpha is dropped.
std::vector<uint16_t> PackRgb565(const uint8_t* rgba, size_t count);

} // namespace engine
