#pragma once
// PNG output through stb_image_write.
#include "Common.h"

namespace assetgen {

/// Writes 8-bit RGBA pixels (rows top to bottom) as a PNG; deterministic bytes for the same pixels.
Status WritePng(const fs::path& path, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace assetgen
