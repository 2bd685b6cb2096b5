/*
 * Encodes RGBA pixels to PNG in memory, with Append collecting the encoder's output, and passes
 * the bytes to WriteFileAtomic only once encoding has succeeded, so a failed encode leaves the
 * target alone.
 */
#include "Png.h"

#include <stb/stb_image_write.h>

namespace assetgen {

namespace {
void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
} // namespace

Status WritePng(const fs::path& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening to size_t first keeps large sizes from overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * height * 4)
        return Status::Fail(path.string() + ": bad image size");
    std::vector<uint8_t> bytes;
    if (!stbi_write_png_to_func(Append, &bytes, width, height, 4, rgba.data(), width * 4))
        return Status::Fail(path.string() + ": PNG encoding failed");
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

} // namespace assetgen
