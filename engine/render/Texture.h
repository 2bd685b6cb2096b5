#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An RGBA8 image; the GL renderer uploads it on first use and again after Touch(). A texture loaded
/// from a file reads only the file's header at load, decodes the pixels when they are first asked
/// for (the first draw, usually), gives up that CPU copy once uploaded and reads the file again if
/// the pixels are wanted later (a new GL context, a script that edits them).
class Texture {
public:
    static constexpr const char* kAssetType = "texture";

    /// A texture of `w` × `h` pixels from RGBA8 rows, top row first; null for a bad size.
    static std::shared_ptr<Texture> FromPixels(int w, int h, std::vector<uint8_t> rgba);
    /// Opens a PNG (or any stb_image format) and reads its size; null and a logged error when it
    /// cannot be read. The pixels follow on first use.
    static std::shared_ptr<Texture> Load(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    /// RGBA8 rows, top row first (read from the file again when they were let go; empty, with a
    /// logged error, when that fails).
    const std::vector<uint8_t>& pixels() const;
    /// The pixels for editing; they are kept in memory from then on.
    std::vector<uint8_t>& mutablePixels();
    /// Lets go of the CPU copy when it can be read from the file again; true when it did.
    bool ReleasePixels();
    /// Whether the CPU copy is in memory.
    bool pixelsInMemory() const { return !released_; }
    /// Marks the pixels changed so the renderer uploads them again.
    void Touch() { ++version_; }
    uint64_t version() const { return version_; }

    /// Nearest-neighbour sampling (pixel art) instead of linear.
    bool pointFilter = false;
    /// Repeat outside [0, 1] instead of clamping to the edge.
    bool repeat = true;
    /// Kept by the driver at 16 bits a texel (5-6-5) when every pixel is opaque: for world surfaces
    /// whose grain hides the steps. Set before the first draw; with transparency it stays RGBA8.
    bool compact = false;

    /// GL name and uploaded version, kept by the renderer.
    uint32_t glName = 0;
    uint64_t glVersion = 0;

private:
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> pixels_;
    std::string sourcePath_; ///< the file it came from while the pixels are the file's
    mutable bool released_ = false;
    uint64_t version_ = 1;
};

} // namespace engine
