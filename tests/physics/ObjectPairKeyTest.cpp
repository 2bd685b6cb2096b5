#include "engine/physics/ObjectPairKey.h"

#include <gtest/gtest.h>

#include <unordered_set>

using engine::ObjectPairKey;
using engine::ObjectPairKeyHash;

namespace {

constexpr uint64_t kBig = 1ull << 32; // instance ids are 64-bit; a long session may pass 2^32

TEST(ObjectPairKey, EitherOrderIsOneKeyWithTheLowerIdFirst) {
    const ObjectPairKey k = ObjectPairKey::Of(kBig + 7, 3);
    EXPECT_EQ(k, ObjectPairKey::Of(3, kBig + 7));
    EXPECT_EQ(k.first, 3u);
    EXPECT_EQ(k.second, kBig + 7);
    EXPECT_TRUE(k.Has(3));
    EXPECT_TRUE(k.Has(kBig + 7));
    EXPECT_FALSE(k.Has(7));
    EXPECT_EQ(ObjectPairKeyHash{}(k), ObjectPairKeyHash{}(ObjectPairKey::Of(3, kBig + 7)));
}

TEST(ObjectPairKey, PairsThatShareBitsStayApartAboveTwoToThe32) {
    // Packing both ids into one word ((a << 32) ^ b) makes each of these pairs one key.
    const std::pair<uint64_t, uint64_t> clashes[][2] = {
        {{1, kBig + 5}, {0, 5}},
        {{kBig, kBig + 1}, {0, kBig + 1}},
        {{2, kBig * 3}, {0, kBig}},
        {{kBig + 1, kBig * 5 + 9}, {kBig * 2 + 1, kBig * 5 + 9}},
    };
    std::unordered_set<ObjectPairKey, ObjectPairKeyHash> set;
    for (const auto& c : clashes) {
        const ObjectPairKey x = ObjectPairKey::Of(c[0].first, c[0].second);
        const ObjectPairKey y = ObjectPairKey::Of(c[1].first, c[1].second);
        EXPECT_NE(x, y) << c[0].first << "," << c[0].second;
        set.insert(x);
        set.insert(y);
    }
    EXPECT_EQ(set.size(), 2 * std::size(clashes));
    // Looking up a pair that is not there finds nothing, even with a shared half.
    EXPECT_EQ(set.count(ObjectPairKey::Of(1, 5)), 0u);
    EXPECT_EQ(set.count(ObjectPairKey::Of(5, kBig + 1)), 0u);
    EXPECT_EQ(set.count(ObjectPairKey::Of(kBig + 5, 1)), 1u);
}

TEST(ObjectPairKey, SortsByTheOlderObjectThenTheYounger) {
    // Trigger moments go out in key order; it must stay "lower id first, then the other".
    EXPECT_LT(ObjectPairKey::Of(1, kBig * 9), ObjectPairKey::Of(2, 3));
    EXPECT_LT(ObjectPairKey::Of(2, 3), ObjectPairKey::Of(2, kBig));
    EXPECT_LT(ObjectPairKey::Of(kBig, kBig + 1), ObjectPairKey::Of(kBig + 1, kBig + 2));
}

} // namespace
