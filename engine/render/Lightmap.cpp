/*
 * Bakes point lights into a texture atlas for static triangles. Bake() turns usable index ranges
 * into flat charts, coarsens the texel size until Pack() places them all, writes an atlas
 * coordinate per vertex, then fills the texels through LightAt() and Encode(); Sample() reverses
 * the encoding. Vertex coordinates and texel positions rest on the same chart origin, axes and
 * one-texel border, so they must change together.
 */
#include "engine/render/Lightmap.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace engine {
namespace {

// A rectangle of the atlas covering one triangle, or two that make a rectangle. Texels run along
// `u` and `v` from `origin`, with a border of one texel all round so filtering never reads a
// neighbour's light.
struct Chart {
    Vector3 origin{0}, u{1, 0, 0}, v{0, 0, 1}, normal{0, 1, 0};
    float width = 0, height = 0; // units
    int tw = 0, th = 0;          // texels, border included
    int x = 0, y = 0;            // place in the atlas
    // Indices into the mesh's vertices: three for a lone triangle, six for a pair, where both
    // copies of each diagonal corner need their own atlas coordinate.
    uint32_t vertex[6] = {};
    int vertexCount = 0;
};

bool Near(const Vector3& a, const Vector3& b, float eps) {
    return glm::all(glm::lessThan(glm::abs(a - b), Vector3(eps)));
}

// Two triangles that share a diagonal and close a rectangle get one chart.
bool PairChart(const std::vector<Vertex3D>& vs, const uint32_t* t1, const uint32_t* t2, Chart& c) {
    const Vector3 n1 = vs[t1[0]].normal, n2 = vs[t2[0]].normal;
    if (!Near(n1, n2, 1e-4f)) return false;
    int shared1[3] = {-1, -1, -1};
    int count = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (Near(vs[t1[i]].position, vs[t2[j]].position, 1e-4f)) {
                shared1[i] = j;
                ++count;
            }
    // With exactly two matches at least one entry of `shared1` and of `usedJ` stays unset, so the
    // two scans below stop inside their arrays.
    if (count != 2) return false;
    int ri = 0;
    while (shared1[ri] >= 0) ++ri;
    bool usedJ[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
        if (shared1[i] >= 0) usedJ[shared1[i]] = true;
    int sj = 0;
    while (usedJ[sj]) ++sj;
    // `r` and `s` are the corners off the diagonal, `p` and `q` its ends. A parallelogram has r +
    // s = p + q, and perpendicular sides at `r` make it a rectangle: r (0,0,0), p (4,0,0), q
    // (0,0,3), s (4,0,3) gives a 4 by 3 chart.
    const Vector3 r = vs[t1[ri]].position, s = vs[t2[sj]].position;
    const Vector3 p = vs[t1[(ri + 1) % 3]].position, q = vs[t1[(ri + 2) % 3]].position;
    const Vector3 a = p - r, b = q - r;
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return false;
    const float scale = std::max(la, lb);
    if (!Near(r + s, p + q, 1e-4f * std::max(1.0f, scale))) return false;
    if (std::abs(glm::dot(a, b)) > 1e-4f * la * lb) return false;
    c.origin = r;
    c.u = a / la;
    c.v = b / lb;
    c.width = la;
    c.height = lb;
    c.normal = SafeNormalize(n1);
    for (int i = 0; i < 3; ++i) c.vertex[i] = t1[i], c.vertex[3 + i] = t2[i];
    c.vertexCount = 6;
    return true;
}

// Lays the longest edge along `u`, so the third corner projects inside that edge and the chart
// needs no room beyond its ends. A 3-4-5 triangle gets width 5 and height 2.4. Degenerate
// triangles fall back to fixed axes and a tiny size, which avoids dividing by zero.
void TriangleChart(const std::vector<Vertex3D>& vs, const uint32_t* t, Chart& c) {
    const Vector3 p[3] = {vs[t[0]].position, vs[t[1]].position, vs[t[2]].position};
    int e = 0;
    float longest = -1;
    for (int i = 0; i < 3; ++i) {
        const float l = glm::length(p[(i + 1) % 3] - p[i]);
        if (l > longest) longest = l, e = i;
    }
    const Vector3 a = p[e], b = p[(e + 1) % 3], o = p[(e + 2) % 3];
    c.origin = a;
    c.width = std::max(longest, 1e-5f);
    c.u = longest > 1e-6f ? (b - a) / longest : Vector3(1, 0, 0);
    const Vector3 side = (o - a) - c.u * glm::dot(o - a, c.u);
    c.height = std::max(glm::length(side), 1e-5f);
    c.v = glm::length(side) > 1e-6f ? side / glm::length(side) : Vector3(0, 0, 1);
    c.normal = SafeNormalize(vs[t[0]].normal);
    for (int i = 0; i < 3; ++i) c.vertex[i] = t[i];
    c.vertexCount = 3;
}

// Shelf packing, tallest first; false when the charts do not fit `w` × `maxH`.
bool Pack(std::vector<Chart>& charts, const std::vector<size_t>& order, int w, int maxH, int& h) {
    // `x`, `y` is the next free place and `shelf` the height of the current row. At width 8,
    // charts of 5×4 and then 4×3 land at (0,0) and (0,4), giving `h` 7. A failed call leaves
    // places half written and `h` untouched; the next call overwrites the places.
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        Chart& c = charts[i];
        if (c.tw > w) return false;
        if (x + c.tw > w) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        c.x = x;
        c.y = y;
        x += c.tw;
        shelf = std::max(shelf, c.th);
        if (y + shelf > maxH) return false;
    }
    h = y + shelf;
    return true;
}

// Light 0.5 gives sqrt(0.25) = 0.5 and is stored as 128; Sample() squares it back to about 0.504.
// Light above the range is clamped to 255.
uint8_t Encode(float light) {
    const float t = std::sqrt(std::clamp(light / kLightmapRange, 0.0f, 1.0f));
    return static_cast<uint8_t>(std::lround(t * 255.0f));
}

} // namespace

void Lightmap::Clear() {
    width_ = height_ = 0;
    charts_ = 0;
    ReleaseTexels();
    baked_.clear();
}

// Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
void Lightmap::ReleaseTexels() {
    std::vector<uint8_t>().swap(pixels_);
    std::vector<Vector2>().swap(uv_);
}

Vector3 Lightmap::LightAt(const std::vector<BakedLight>& lights, const Vector3& p, const Vector3& n) {
    Vector3 sum(0);
    for (const BakedLight& l : lights) {
        if (l.range <= 0) continue;
        const Vector3 d = l.position - p;
        // The floor keeps the division below finite when the light sits on the point itself.
        const float d2 = std::max(glm::dot(d, d), 1e-6f);
        const float x = d2 / (l.range * l.range);
        if (x >= 1) continue;
        // The dot product over sqrt(d2) is the cosine of the angle to the light, 0 for lights
        // behind the surface. The clamp stays 1 up to x = 0.8, then falls to 0 at the range. A
        // light of range 10 straight above at distance 5 has x = 0.25 and k = 1 / 7.25, about
        // 0.138.
        const float k = std::clamp(5.0f - 5.0f * x, 0.0f, 1.0f) * std::max(glm::dot(n, d), 0.0f) /
                        (std::sqrt(d2) * (1.0f + 25.0f * x));
        sum += l.color * k;
    }
    return sum;
}

Vector3 Lightmap::Sample(const Vector2& uv) const {
    // ReleaseTexels() keeps the size, so the size alone does not tell whether there are texels to
    // read.
    if (width_ <= 0 || height_ <= 0 || pixels_.empty()) return Vector3(0);
    // Texel centres lie at half coordinates; the shift makes x0 and x0 + 1 the two centres around
    // the point.
    const float x = uv.x * width_ - 0.5f, y = uv.y * height_ - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    auto texel = [&](int tx, int ty, int ch) {
        tx = std::clamp(tx, 0, width_ - 1);
        ty = std::clamp(ty, 0, height_ - 1);
        return pixels_[(static_cast<size_t>(ty) * width_ + tx) * 4 + ch] / 255.0f;
    };
    Vector3 out;
    for (int ch = 0; ch < 3; ++ch) {
        const float top = texel(x0, y0, ch) * (1 - fx) + texel(x0 + 1, y0, ch) * fx;
        const float bottom = texel(x0, y0 + 1, ch) * (1 - fx) + texel(x0 + 1, y0 + 1, ch) * fx;
        const float t = top * (1 - fy) + bottom * fy;
        // Squaring comes after filtering because the stored square roots are what gets blended.
        out[ch] = t * t * kLightmapRange;
    }
    return out;
}

bool Lightmap::Bake(const std::vector<Vertex3D>& vertices, const std::vector<uint32_t>& indices,
                    const Ranges& ranges, const std::vector<BakedLight>& lights,
                    const LightmapSettings& settings) {
    Clear();
    baked_.assign(ranges.size(), false);
    uv_.assign(vertices.size(), Vector2(0));

    // A vertex shared by two triangles cannot take two places in the atlas.
    auto valid = [&](const std::pair<uint32_t, uint32_t>& r) {
        // The sum is taken in 64 bits so a large first index cannot wrap round and pass the test.
        return r.second >= 3 && static_cast<uint64_t>(r.first) + r.second <= indices.size();
    };
    // Counts uses over all valid ranges together and stops at 2, which is enough to tell "shared"
    // and cannot overflow a byte. Two ranges that share a vertex are therefore both left out.
    std::vector<uint8_t> uses(vertices.size(), 0);
    for (const auto& range : ranges)
        if (valid(range))
            for (uint32_t i = range.first; i < range.first + range.second; ++i)
                if (indices[i] < vertices.size() && uses[indices[i]] < 2) ++uses[indices[i]];
    std::vector<Chart> charts;
    for (size_t r = 0; r < ranges.size(); ++r) {
        if (!valid(ranges[r])) continue;
        const auto [first, count] = ranges[r];
        bool usable = true;
        for (uint32_t i = first; i < first + count && usable; ++i)
            usable = indices[i] < vertices.size() && uses[indices[i]] == 1;
        if (!usable) continue;
        baked_[r] = true;
        // One or two leftover indices form no triangle and get no chart.
        const uint32_t end = first + count - count % 3;
        for (uint32_t i = first; i < end; i += 3) {
            Chart c;
            if (i + 3 < end && PairChart(vertices, &indices[i], &indices[i + 3], c)) {
                i += 3;
            } else {
                TriangleChart(vertices, &indices[i], c);
            }
            charts.push_back(c);
        }
    }
    if (charts.empty() || lights.empty()) {
        // Also drops the baked() flags set above, so no range is reported as baked after a
        // failure.
        Clear();
        return false;
    }

    // Texel size and atlas: start from the wanted size and coarsen until everything fits.
    const int maxSize = std::max(16, settings.maxAtlasSize);
    std::vector<size_t> order(charts.size());
    float texel = std::max(settings.texelSize, 0.01f);
    int w = 0, h = 0;
    bool packed = false;
    // `continue` still runs the step, so each failed attempt makes texels 1.25 times larger: 1,
    // 1.25, 1.5625 and so on. The limit of 60 ends the search for geometry that cannot fit.
    for (int attempt = 0; attempt < 60 && !packed; ++attempt, texel *= 1.25f) {
        double area = 0;
        bool tooBig = false;
        for (Chart& c : charts) {
            // The test is made on floats, before the cast, since a huge chart could exceed what an
            // int holds. A width of 10 at texel size 3 needs 4 texels, or 6 with the border.
            const float cw = std::ceil(c.width / texel), ch = std::ceil(c.height / texel);
            if (cw + 2 > maxSize || ch + 2 > maxSize) {
                tooBig = true;
                break;
            }
            c.tw = static_cast<int>(cw) + 2;
            c.th = static_cast<int>(ch) + 2;
            area += static_cast<double>(c.tw) * c.th;
        }
        // Charts covering more than the largest atlas cannot be packed, so sorting is skipped.
        if (tooBig || area > static_cast<double>(maxSize) * maxSize) continue;
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Stable order keeps charts of equal height in input order, so the same input gives the
        // same atlas.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return charts[a].th > charts[b].th; });
        // Starts at a width whose square could hold the total area, then doubles it when the
        // shelves waste too much room.
        int side = 64;
        while (side < maxSize && static_cast<double>(side) * side < area) side *= 2;
        for (; side <= maxSize && !packed; side *= 2)
            if (Pack(charts, order, side, maxSize, h)) {
                packed = true;
                w = side;
                texelSize_ = texel;
            }
    }
    if (!packed) {
        Clear();
        return false;
    }
    width_ = w;
    height_ = std::max(h, 1);
    charts_ = charts.size();
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;

    const float d = texelSize_;
    for (const Chart& c : charts)
        for (int k = 0; k < c.vertexCount; ++k) {
            const uint32_t vi = c.vertex[k];
            const Vector3 rel = vertices[vi].position - c.origin;
            const float lu = std::clamp(glm::dot(rel, c.u), 0.0f, c.width);
            const float lv = std::clamp(glm::dot(rel, c.v), 0.0f, c.height);
            // The +1 skips the border: a vertex at the chart origin lands on the line between the
            // border texel and the first inner one. Dividing by the atlas size gives 0..1, so the
            // size must be final by now.
            uv_[vi] = Vector2((c.x + 1 + lu / d) / width_, (c.y + 1 + lv / d) / height_);
        }

    auto bakeChart = [&](const Chart& c) {
        // Only the lights that can reach this chart (border included).
        const Vector3 corners[4] = {c.origin - (c.u + c.v) * d, c.origin + c.u * (c.width + d) - c.v * d,
                                    c.origin + c.v * (c.height + d) - c.u * d,
                                    c.origin + c.u * (c.width + d) + c.v * (c.height + d)};
        Vector3 mn = corners[0], mx = corners[0];
        for (const Vector3& p : corners) mn = glm::min(mn, p), mx = glm::max(mx, p);
        std::vector<BakedLight> near;
        for (const BakedLight& l : lights)
            if (l.range > 0 && BoxDistance(l.position, mn, mx) < l.range) near.push_back(l);
        // These texels keep the black they were filled with.
        if (near.empty()) return;
        for (int j = 0; j < c.th; ++j)
            for (int i = 0; i < c.tw; ++i) {
                // Inverse of the vertex mapping: the centre of texel i is i + 0.5 texels from the
                // chart's edge, less one for the border. At texel size 1, i = 0 is at -0.5,
                // outside the surface, and i = 1 at 0.5.
                const Vector3 p = c.origin + c.u * ((i - 0.5f) * d) + c.v * ((j - 0.5f) * d);
                const Vector3 light = LightAt(near, p, c.normal);
                uint8_t* px = &pixels_[(static_cast<size_t>(c.y + j) * width_ + c.x + i) * 4];
                px[0] = Encode(light.x);
                px[1] = Encode(light.y);
                px[2] = Encode(light.z);
            }
    };
    int threads = settings.threads > 0 ? settings.threads
                                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, 8);
    if (threads <= 1 || charts.size() < 64) {
        for (const Chart& c : charts) bakeChart(c);
    } else {
        // Charts never overlap, so the workers write to separate texels.
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                // The shared counter hands each chart to one worker, and a worker that finishes
                // early takes the next, which evens out charts of different sizes.
                for (size_t i; (i = next.fetch_add(1)) < charts.size();) bakeChart(charts[i]);
            });
        // The workers use this function's locals by reference, so they must end before it returns.
        for (std::thread& t : pool) t.join();
    }
    return true;
}

} // namespace engine
