#pragma once
// Text as filled outlines, from TrueType fonts through stb_truetype.
#include "Common.h"
#include "Raster.h"

#include <memory>

namespace assetgen {

/// A loaded TrueType font; safe to share between threads once loaded.
class Font {
public:
    /// Loads a .ttf file; an error names the file.
    static std::unique_ptr<Font> Load(const fs::path& path, Status& status);
    ~Font();
    /// Glyph outlines of a UTF-8 line whose baseline starts at (x, y), `size` pixels em height.
    std::vector<Path> Outline(const std::string& utf8, double x, double y, double size) const;
    /// Advance width of a UTF-8 line in pixels.
    double Measure(const std::string& utf8, double size) const;
    /// Ascent (positive, above the baseline) in pixels for that size.
    double Ascent(double size) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The fonts of one run: regular and bold DejaVu Sans, loaded on first use.
class FontSet {
public:
    explicit FontSet(fs::path dir) : dir_(std::move(dir)) {}
    /// The font for a style name ("sans" or "bold"); null with status set when it cannot load.
    const Font* Get(const std::string& style, Status& status);

private:
    fs::path dir_;
    std::unique_ptr<Font> regular_, bold_;
    bool triedRegular_ = false, triedBold_ = false;
    Status regularStatus_, boldStatus_;
};

/// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

} // namespace assetgen
