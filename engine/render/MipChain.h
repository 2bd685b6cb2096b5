#pragma once
// Smaller copies of an RGBA8 image for mipmapping, made on the CPU: a software GL driver makes them
// by drawing, which costs it a shader compile and several milliseconds a texture.
#include <cstdint>
#include <vector>

namespace engine {

/// The next mip level of a `w` × `h` RGBA8 image (rows top first): max(1, w / 2) × max(1, h / 2),
/// each texel the mean of the 2 × 2 block it covers (an odd last row or column is left out).
/// `outW` and `outH` get the new size. `w` and `h` above 0.
std::vector<uint8_t> HalveRgba(const uint8_t* src, int w, int h, int& outW, int& outH);

} // namespace engine
