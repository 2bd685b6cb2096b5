// Baked light: where each triangle lands in the atlas and how close the texels come to the light the
// renderer would work out per pixel.
#include "engine/render/Lightmap.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Geometry {
    std::vector<Vertex3D> vertices;
    std::vector<uint32_t> indices;

    void Triangle(Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 n = SafeNormalize(glm::cross(b - a, c - a));
        for (const Vector3& p : {a, b, c}) {
            indices.push_back(static_cast<uint32_t>(vertices.size()));
            Vertex3D v;
            v.position = p;
            v.normal = n;
            vertices.push_back(v);
        }
    }
    // A rectangle from `o` along `u` and `v`, as the level builder's quads are cut: (0,1,2) (0,2,3).
    void Quad(Vector3 o, Vector3 u, Vector3 v) {
        Triangle(o, o + v, o + u + v);
        Triangle(o, o + u + v, o + u);
    }
    Lightmap::Ranges All() const { return {{0u, static_cast<uint32_t>(indices.size())}}; }
};

// Compares baked light with the exact light at the corners, edge midpoints and inside of every
// triangle. `abs` absorbs the 8-bit steps, `rel` the texel-size blur.
void ExpectMatches(const Lightmap& lm, const Geometry& g, const std::vector<BakedLight>& lights, float abs,
                   float rel) {
    const float weights[][3] = {{1, 0, 0},
                                {0, 1, 0},
                                {0, 0, 1},
                                {0.5f, 0.5f, 0},
                                {0, 0.5f, 0.5f},
                                {0.5f, 0, 0.5f},
                                {0.34f, 0.33f, 0.33f},
                                {0.6f, 0.2f, 0.2f}};
    for (size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const Vertex3D* v[3] = {&g.vertices[g.indices[t]], &g.vertices[g.indices[t + 1]],
                                &g.vertices[g.indices[t + 2]]};
        for (const auto& wt : weights) {
            Vector3 p(0);
            Vector2 uv(0);
            for (int k = 0; k < 3; ++k) {
                p += v[k]->position * wt[k];
                uv += lm.uv()[g.indices[t + k]] * wt[k];
            }
            ASSERT_GE(uv.x, 0);
            ASSERT_LE(uv.x, 1);
            ASSERT_GE(uv.y, 0);
            ASSERT_LE(uv.y, 1);
            const Vector3 want = Lightmap::LightAt(lights, p, v[0]->normal);
            const Vector3 got = lm.Sample(uv);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[c], std::min(want[c], kLightmapRange), abs + rel * want[c])
                    << "triangle " << t / 3 << " at (" << p.x << ", " << p.y << ", " << p.z << ") channel "
                    << c;
        }
    }
}

TEST(Lightmap, TexelsCarryTheLightOfFloorWallAndLoneTriangle) {
    Geometry g;
    g.Quad({0, 0, 0}, {20, 0, 0}, {0, 0, 20});      // floor, facing up
    g.Quad({0, 0, 20}, {20, 0, 0}, {0, 6, 0});      // wall at the far side, facing -z
    g.Triangle({30, 0, 0}, {30, 0, 5}, {34, 0, 1}); // not part of a rectangle
    const std::vector<BakedLight> lights = {{{6, 4, 8}, 12, {1, 0.8f, 0.5f}}, {{15, 2, 17}, 8, {0, 0, 2}}};
    Lightmap lm;
    LightmapSettings s;
    s.texelSize = 0.5f;
    ASSERT_TRUE(lm.Bake(g.vertices, g.indices, g.All(), lights, s));
    EXPECT_TRUE(lm.baked(0));
    EXPECT_EQ(lm.chartCount(), 3u); // each rectangle is one chart
    EXPECT_FLOAT_EQ(lm.texelSize(), 0.5f);
    EXPECT_EQ(lm.uv().size(), g.vertices.size());
    ExpectMatches(lm, g, lights, 0.03f, 0.08f);
    // Out of every light's reach: nothing.
    EXPECT_NEAR(lm.Sample(lm.uv()[g.indices.back()]).x, 0, 1e-3);
}

TEST(Lightmap, ManyFacesEachKeepTheirOwnTexels) {
    // Charts that overlapped would show a neighbour's light.
    Geometry g;
    std::vector<BakedLight> lights;
    for (int i = 0; i < 120; ++i) {
        const float x = (i % 12) * 7.0f, z = (i / 12) * 7.0f;
        g.Quad({x, 0, z}, {3 + i % 3, 0, 0}, {0, 0, 2 + i % 4});
        if (i % 9 == 0) lights.push_back({{x + 1, 1.5f, z + 1}, 6, {1, 1, 1}});
    }
    Lightmap lm;
    ASSERT_TRUE(lm.Bake(g.vertices, g.indices, g.All(), lights));
    EXPECT_EQ(lm.chartCount(), 120u);
    ExpectMatches(lm, g, lights, 0.03f, 0.15f);
}

TEST(Lightmap, TooMuchForTheAtlasGetsCoarserTexels) {
    Geometry g;
    g.Quad({0, 0, 0}, {300, 0, 0}, {0, 0, 300});
    const std::vector<BakedLight> lights = {{{150, 20, 150}, 200, {1, 1, 1}}};
    Lightmap lm;
    LightmapSettings s;
    s.texelSize = 0.25f;
    s.maxAtlasSize = 64;
    ASSERT_TRUE(lm.Bake(g.vertices, g.indices, g.All(), lights, s));
    EXPECT_LE(lm.width(), 64);
    EXPECT_LE(lm.height(), 64);
    EXPECT_GT(lm.texelSize(), 300.0f / 62);
    ExpectMatches(lm, g, lights, 0.03f, 0.1f);
}

TEST(Lightmap, SharedVerticesAndNothingToBake) {
    Geometry g;
    g.Quad({0, 0, 0}, {4, 0, 0}, {0, 0, 4});
    const uint32_t firstShared = static_cast<uint32_t>(g.indices.size());
    // Two triangles on the same three vertices cannot take two places.
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    g.Triangle({10, 0, 0}, {10, 0, 4}, {14, 0, 0});
    for (uint32_t k = 0; k < 3; ++k) g.indices.push_back(base + k);
    const std::vector<BakedLight> lights = {{{2, 2, 2}, 10, {1, 1, 1}}};
    const Lightmap::Ranges ranges = {{0, firstShared}, {firstShared, 6}};
    Lightmap lm;
    ASSERT_TRUE(lm.Bake(g.vertices, g.indices, ranges, lights));
    EXPECT_TRUE(lm.baked(0));
    EXPECT_FALSE(lm.baked(1));
    EXPECT_FALSE(lm.baked(7)); // no such range

    EXPECT_FALSE(lm.Bake(g.vertices, g.indices, ranges, {}));
    EXPECT_EQ(lm.width(), 0);
    EXPECT_FALSE(lm.Bake(g.vertices, g.indices, {{firstShared, 6}}, lights));
    // A range past the end and a triangle of no area are passed over without harm.
    Geometry d;
    d.Triangle({1, 0, 1}, {1, 0, 1}, {1, 0, 1});
    d.Triangle({0, 0, 0}, {0, 0, 2}, {2, 0, 0});
    EXPECT_TRUE(lm.Bake(d.vertices, d.indices, {{0, 6}, {3, 600}}, lights));
    EXPECT_TRUE(lm.baked(0));
    EXPECT_FALSE(lm.baked(1));
    for (const Vector2& uv : lm.uv()) {
        EXPECT_GE(uv.x, 0);
        EXPECT_LE(uv.y, 1);
    }
}

TEST(Lightmap, LightFallsOffToNothingAtItsRangeAndFacesAway) {
    const std::vector<BakedLight> l = {{{0, 2, 0}, 4, {1, 1, 1}}};
    EXPECT_GT(Lightmap::LightAt(l, {0, 0, 0}, {0, 1, 0}).x, 0.05f);
    EXPECT_FLOAT_EQ(Lightmap::LightAt(l, {0, 0, 0}, {0, -1, 0}).x, 0); // behind the surface
    EXPECT_FLOAT_EQ(Lightmap::LightAt(l, {0, 2, 4.01f}, {0, 0, -1}).x, 0);
    // Brighter nearer, as the shader's falloff.
    EXPECT_GT(Lightmap::LightAt(l, {0, 1, 0}, {0, 1, 0}).x, Lightmap::LightAt(l, {0, 0, 0}, {0, 1, 0}).x);
}

} // namespace
