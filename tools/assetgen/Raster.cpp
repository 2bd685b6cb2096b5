/*
 * Draws filled and stroked shapes into a float canvas that is ss_ times finer than the output in
 * each direction, then averages it down to 8-bit pixels. Stroke turns lines into closed outlines
 * with StrokePaths and hands them to Fill, which scales paths to sub-pixels for the scanline
 * filler in FillScaled. Drawing calls blend over what px_ already holds, so their order matters,
 * and Grain touches only what was drawn before it. px_ holds premultiplied colour, while Paint and
 * the exported pixels use straight colour.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Shoelace formula; the sign tells the direction of travel. The square (0,0), (1,0), (1,1), (0,1)
// gives +1 and the same points reversed give -1. StrokePaths relies on this sign to turn its
// pieces the same way.
double SignedArea(const Path& p) {
    double s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    return s * 0.5;
}

struct Edge {
    double x0, y0, x1, y1;
    int dir;
};
} // namespace

Color Paint::At(double x, double y) const {
    if (kind == Kind::Solid || stops.empty()) return color;
    double t;
    if (kind == Kind::Linear) {
        double dx = p1.x - p0.x, dy = p1.y - p0.y;
        double len2 = dx * dx + dy * dy;
        // Projects the point onto the line p0-p1, so t is constant across it: from (0,0) to
        // (10,0), the point (2.5,7) gives 25 / 100 = 0.25. Coincident end points would divide by
        // zero and use t = 0 instead.
        t = len2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / len2 : 0;
    } else {
        double r = p1.x > 0 ? p1.x : 1;
        t = std::hypot(x - p0.x, y - p0.y) / r;
    }
    t = std::clamp(t, 0.0, 1.0);
    if (t <= at.front()) return stops.front();
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= at[i]) {
            float span = at[i] - at[i - 1];
            return Lerp(stops[i - 1], stops[i], span > 0 ? float((t - at[i - 1]) / span) : 1.0f);
        }
    }
    return stops.back();
}

// W_, H_ and px_ are computed from the clamped members, which works because the class declares w_,
// h_ and ss_ before them. A 256 x 256 canvas with ss 4 holds 1024 * 1024 * 4 floats.
Canvas::Canvas(int width, int height, int ss)
    : w_(std::max(1, width)), h_(std::max(1, height)), ss_(std::clamp(ss, 1, 8)), W_(w_ * ss_), H_(h_ * ss_),
      px_(size_t(W_) * H_ * 4, 0.0f) {}

void Canvas::Fill(const std::vector<Path>& paths, const Paint& paint) {
    std::vector<Path> scaled;
    scaled.reserve(paths.size());
    for (const Path& p : paths) {
        Path q;
        q.reserve(p.size());
        for (const Vec2& v : p) q.push_back({v.x * ss_, v.y * ss_});
        scaled.push_back(std::move(q));
    }
    FillScaled(scaled, paint);
}

// Scanline fill in sub-pixel coordinates. For each row it finds where the edges cross the row's
// centre, sorts the crossings and paints the stretches where the winding sum isn't zero. A
// sub-pixel is painted at most once per call, so overlapping paths in one call don't darken a
// translucent paint.
void Canvas::FillScaled(const std::vector<Path>& paths, const Paint& paint) {
    std::vector<Edge> edges;
    double ymin = 1e300, ymax = -1e300;
    for (const Path& p : paths) {
        size_t n = p.size();
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = p[i], b = p[(i + 1) % n];
            // A horizontal edge never crosses a row centre and would divide by zero in the
            // interpolation below; its neighbours still bound the shape.
            if (a.y == b.y) continue;
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            edges.push_back({a.x, a.y, b.x, b.y, dir});
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
    }
    if (edges.empty()) return;
    // Sorted by top end, the edges can enter the active list through a single forward pass of
    // `next`. The list holds pointers into `edges`, so that vector must not change from here on.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    int rowStart = std::max(0, int(std::floor(ymin)));
    int rowEnd = std::min(H_ - 1, int(std::ceil(ymax)));
    const bool solid = paint.kind == Paint::Kind::Solid;
    const Color flat = paint.color;
    std::vector<std::pair<double, int>> xs;
    std::vector<const Edge*> active;
    size_t next = 0;
    for (int row = rowStart; row <= rowEnd; ++row) {
        double yc = row + 0.5;
        while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
        // An edge counts for y0 <= yc < y1. The half-open range makes a vertex shared by two
        // stacked edges count once, not twice, which would upset the winding sum.
        std::erase_if(active, [yc](const Edge* e) { return e->y1 <= yc; });
        xs.clear();
        for (const Edge* e : active) {
            double t = (yc - e->y0) / (e->y1 - e->y0);
            xs.push_back({e->x0 + (e->x1 - e->x0) * t, e->dir});
        }
        if (xs.size() < 2) continue;
        std::sort(xs.begin(), xs.end());
        int wind = 0;
        float* rowPx = &px_[size_t(row) * W_ * 4];
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].second;
            if (wind == 0) continue;
            // Covers the sub-pixels whose centres lie from the left crossing up to, but not
            // including, the right one. Crossings at 2.0 and 5.0 give 2 to 4, and a neighbouring
            // span starting at 5.0 begins with 5, so there is neither gap nor overlap.
            int xa = std::max(0, int(std::ceil(xs[i].first - 0.5)));
            int xb = std::min(W_ - 1, int(std::ceil(xs[i + 1].first - 0.5)) - 1);
            for (int x = xa; x <= xb; ++x) {
                Color c = solid ? flat : paint.At((x + 0.5) / ss_, yc / ss_);
                float a = c.a;
                float* d = rowPx + size_t(x) * 4;
                // Source-over blending: the straight paint colour is multiplied by its alpha here,
                // while the canvas value is premultiplied already.
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
        }
    }
}

void Canvas::Stroke(const std::vector<Path>& paths, double width, const Paint& paint, bool closed) {
    if (width <= 0) return;
    Fill(StrokePaths(paths, width, closed), paint);
}

void Canvas::Grain(float amount, uint64_t seed, double cell) {
    if (amount <= 0) return;
    // Cell size in sub-pixels. The integer divisions below give a whole cell the same hash, and so
    // the same grain.
    int c = std::max(1, int(cell * ss_));
    for (int y = 0; y < H_; ++y) {
        for (int x = 0; x < W_; ++x) {
            uint64_t h =
                seed ^ (uint64_t(x / c) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(y / c) * 0xC2B2AE3D27D4EB4Full);
            h ^= h >> 31;
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
            float n = float(h & 0xffff) / 65535.0f * 2.0f - 1.0f;
            float k = 1.0f + n * amount;
            float* d = &px_[(size_t(y) * W_ + x) * 4];
            // Capping at alpha keeps the premultiplied rule that colour never exceeds coverage;
            // empty pixels therefore stay empty.
            for (int i = 0; i < 3; ++i) d[i] = std::min(d[3], d[i] * k);
        }
    }
}

std::vector<uint8_t> Canvas::Export() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    float inv = 1.0f / float(ss_ * ss_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < ss_; ++sy) {
                const float* s = &px_[((size_t(y) * ss_ + sy) * W_ + size_t(x) * ss_) * 4];
                for (int sx = 0; sx < ss_; ++sx)
                    for (int i = 0; i < 4; ++i) acc[i] += s[sx * 4 + i];
            }
            float a = acc[3] * inv;
            uint8_t* d = &out[(size_t(y) * w_ + x) * 4];
            for (int i = 0; i < 3; ++i) {
                // Averaging premultiplied values and dividing by alpha afterwards keeps edges from
                // darkening. With ss 2, one opaque red sample and three empty ones give red 0.25 /
                // 0.25 = 1 and alpha 0.25, stored as 255 and 64.
                float v = a > 1e-6f ? acc[i] * inv / a : 0.0f;
                d[i] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            d[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return out;
}

Path EllipsePath(double cx, double cy, double rx, double ry, int segments) {
    // The automatic count follows the larger radius: 40 gives 60 segments.
    if (segments <= 0) segments = std::clamp(int(std::max(rx, ry) * 1.5), 24, 160);
    Path p;
    p.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        double a = 2 * kPi * i / segments;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}

Path RectPath(double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side so that opposite corners can't overlap: 20 on a
    // 100 x 30 box becomes 15.
    radius = std::min({radius, w / 2, h / 2});
    if (radius <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    Path p;
    const int seg = 10;
    auto corner = [&](double cx, double cy, double a0) {
        for (int i = 0; i <= seg; ++i) {
            double a = a0 + kPi / 2 * i / seg;
            p.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        }
    };
    corner(x + w - radius, y + radius, -kPi / 2);
    corner(x + w - radius, y + h - radius, 0);
    corner(x + radius, y + h - radius, kPi / 2);
    corner(x + radius, y + radius, kPi);
    return p;
}

std::vector<Path> StrokePaths(const std::vector<Path>& lines, double width, bool closed) {
    std::vector<Path> out;
    double r = width / 2;
    for (const Path& line : lines) {
        size_t n = line.size();
        if (n == 0) continue;
        // An open line has one segment fewer than points; the empty check above keeps n - 1 from
        // wrapping round.
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            Vec2 a = line[i], b = line[(i + 1) % n];
            double dx = b.x - a.x, dy = b.y - a.y;
            double len = std::hypot(dx, dy);
            // A zero-length segment has no normal to offset along. The discs below are still
            // added, so a single point draws a dot.
            if (len < 1e-9) continue;
            double nx = -dy / len * r, ny = dx / len * r;
            Path q = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
            // Every piece must turn the same way, or overlapping pieces would sum to +1 - 1 = 0
            // and leave holes under nonzero winding.
            if (SignedArea(q) < 0) std::reverse(q.begin(), q.end());
            out.push_back(std::move(q));
        }
        for (size_t i = 0; i < n; ++i) {
            Path c = EllipsePath(line[i].x, line[i].y, r, r, std::clamp(int(r * 2), 12, 48));
            if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
            out.push_back(std::move(c));
        }
    }
    return out;
}

} // namespace assetgen
