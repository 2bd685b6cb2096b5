#pragma once
// A small software rasterizer: anti-aliased filled paths by supersampling, thick outlines, gradients.
#include <array>
#include <cstdint>
#include <vector>

namespace assetgen {

struct Vec2 {
    double x = 0, y = 0;
};
using Path = std::vector<Vec2>;

/// Straight (not premultiplied) colour, components 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

/// How a filled area is coloured: a flat colour or a linear/radial gradient in canvas pixels.
struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    Color color;
    Vec2 p0, p1;           ///< linear: from p0 to p1; radial: centre p0, radius p1.x
    std::vector<float> at; ///< gradient stop positions 0..1
    std::vector<Color> stops;
    /// The colour at a canvas position.
    Color At(double x, double y) const;
};

/// An RGBA canvas drawn at `ss` times the output resolution and averaged down on export.
class Canvas {
public:
    /// Creates a transparent canvas of the output size; ss is the supersampling factor (1..8).
    Canvas(int width, int height, int ss);
    int Width() const { return w_; }
    int Height() const { return h_; }

    /// Fills the union (nonzero winding) of closed paths given in output pixels.
    void Fill(const std::vector<Path>& paths, const Paint& paint);
    /// Strokes polylines with round joins and caps; `closed` joins the last point to the first.
    void Stroke(const std::vector<Path>& paths, double width, const Paint& paint, bool closed);
    /// Multiplies the colour of every covered pixel by a deterministic grain of strength `amount`.
    void Grain(float amount, uint64_t seed, double cell);
    /// The averaged output pixels, RGBA 8-bit, rows top to bottom.
    std::vector<uint8_t> Export() const;

private:
    void FillScaled(const std::vector<Path>& paths, const Paint& paint);
    int w_, h_, ss_, W_, H_;
    std::vector<float> px_; ///< premultiplied RGBA at the supersampled resolution
};

/// Builds the outline of a circle or ellipse as a path.
Path EllipsePath(double cx, double cy, double rx, double ry, int segments = 0);
/// Builds a rectangle path, with rounded corners when radius > 0.
Path RectPath(double x, double y, double w, double h, double radius);
/// Builds the thick outline of polylines as closed paths (quads per segment, discs at joints).
std::vector<Path> StrokePaths(const std::vector<Path>& lines, double width, bool closed);

} // namespace assetgen
