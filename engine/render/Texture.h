#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image kept on the CPU; the GL renderer uploads it on first use and again after Touch().
class Texture {
public:
    static constexpr const char* kAssetType = "texture";

    /// A texture of `w` × `h` pixels from RGBA8 rows, top row first; null for a bad size.
    static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<uint8_t> rgba);
    /// Loads a PNG (or any stb_image format); null and a logged error when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA8 rows, top row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& mutablePixels() { return pixels_; }
    /// Marks the pixels changed so the renderer uploads them again.
    void Touch() { ++version_; }
    uint64_t version() const { return version_; }

    /// Nearest-neighbour sampling (pixel art) instead of linear.
    bool pointFilter = false;
    /// Repeat outside [0, 1] instead of clamping to the edge.
    bool repeat = true;

    /// GL name and uploaded version, kept by the renderer.
    uint32_t glName = 0;
    uint64_t glVersion = 0;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

} // namespace engine
