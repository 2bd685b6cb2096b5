// The run-length code of the tile-cache layers: what goes in comes out, a damaged stream is refused
// without reading or writing past either buffer.
#include "engine/nav/NavLayerCompressor.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace engine;

namespace {

std::vector<unsigned char> Encode(const std::vector<unsigned char>& in) {
    NavLayerCompressor c;
    std::vector<unsigned char> out(size_t(c.maxCompressedSize(int(in.size()))));
    int n = -1;
    EXPECT_TRUE(dtStatusSucceed(c.compress(in.data(), int(in.size()), out.data(), int(out.size()), &n)));
    out.resize(size_t(std::max(n, 0)));
    return out;
}

TEST(NavLayerCompressor, EveryShapeOfInputComesBackWhole) {
    std::mt19937 rng(7);
    auto noise = [&](size_t n) {
        std::vector<unsigned char> v(n);
        for (auto& b : v) b = static_cast<unsigned char>(rng());
        return v;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {42}},
        {"a run of two", {5, 5}},
        {"a run of three", {5, 5, 5}},
        {"the longest run", std::vector<unsigned char>(130, 9)},
        {"one past the longest run", std::vector<unsigned char>(131, 9)},
        {"a long run", std::vector<unsigned char>(5000, 0)},
        {"the longest literal", noise(128)},
        {"one past the longest literal", noise(129)},
        {"noise", noise(6000)},
    };
    std::vector<unsigned char> mixed;
    for (int i = 0; i < 40; ++i) {
        const auto n = noise(size_t(rng() % 200));
        mixed.insert(mixed.end(), n.begin(), n.end());
        mixed.insert(mixed.end(), size_t(rng() % 300), static_cast<unsigned char>(i));
    }
    cases.push_back({"runs between noise", mixed});
    NavLayerCompressor c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto packed = Encode(k.bytes);
        EXPECT_LE(packed.size(), size_t(c.maxCompressedSize(int(k.bytes.size()))));
        EXPECT_EQ(NavLayerDecodedSize(packed.data(), packed.size()), long(k.bytes.size()));
        std::vector<unsigned char> back(k.bytes.size() + 16, 0xEE);
        int n = -1;
        ASSERT_TRUE(dtStatusSucceed(
            c.decompress(packed.data(), int(packed.size()), back.data(), int(back.size()), &n)));
        back.resize(size_t(n));
        EXPECT_EQ(back, k.bytes);
    }
    // What the layers are made of, long runs, shrinks to a small part.
    EXPECT_LT(Encode(std::vector<unsigned char>(6912, 63)).size(), 120u);
}

TEST(NavLayerCompressor, DamagedStreamsAreRefused) {
    std::vector<unsigned char> layer(300, 1);
    for (size_t i = 100; i < 160; ++i) layer[i] = static_cast<unsigned char>(i);
    const auto packed = Encode(layer);
    NavLayerCompressor c;
    std::vector<unsigned char> out(layer.size());
    int n = 0;
    // Cut anywhere inside a literal or before a run's byte: refused, or shorter than the layer.
    for (size_t cut = 1; cut < packed.size(); ++cut) {
        const long size = NavLayerDecodedSize(packed.data(), cut);
        const dtStatus st = c.decompress(packed.data(), int(cut), out.data(), int(out.size()), &n);
        if (size < 0) {
            EXPECT_TRUE(dtStatusFailed(st)) << "cut at " << cut;
        } else {
            EXPECT_LT(size, long(layer.size())) << "cut at " << cut;
        }
    }
    // An output buffer too small for what the stream says.
    EXPECT_TRUE(dtStatusFailed(c.decompress(packed.data(), int(packed.size()), out.data(), 299, &n)));
    // A literal that claims more bytes than follow.
    const unsigned char overlong[] = {127, 1, 2, 3};
    EXPECT_EQ(NavLayerDecodedSize(overlong, sizeof overlong), -1);
    EXPECT_TRUE(dtStatusFailed(c.decompress(overlong, 4, out.data(), int(out.size()), &n)));
    // A run without its byte.
    const unsigned char runAlone[] = {200};
    EXPECT_EQ(NavLayerDecodedSize(runAlone, 1), -1);
    EXPECT_TRUE(dtStatusFailed(c.decompress(runAlone, 1, out.data(), int(out.size()), &n)));
    // Too little room to compress into.
    std::vector<unsigned char> small(10);
    EXPECT_TRUE(dtStatusFailed(c.compress(layer.data(), int(layer.size()), small.data(), 10, &n)));
}

} // namespace
