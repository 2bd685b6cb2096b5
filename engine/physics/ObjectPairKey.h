#pragma once
// Key of an unordered pair of objects by instance id, for trigger contacts and ignored pairs.
// Both 64-bit ids are kept whole (no packing into one word, which would let large ids collide);
// the lower id comes first, so {a, b} and {b, a} are one key and keys sort by the older object.
#include <compare>
#include <cstddef>
#include <cstdint>

namespace engine {

struct ObjectPairKey {
    uint64_t first = 0;  ///< the lower instance id
    uint64_t second = 0; ///< the higher instance id

    /// The key of the pair {a, b}, in either order.
    static constexpr ObjectPairKey Of(uint64_t a, uint64_t b) {
        return a < b ? ObjectPairKey{a, b} : ObjectPairKey{b, a};
    }
    /// True when `id` is one of the two.
    constexpr bool Has(uint64_t id) const { return first == id || second == id; }
    auto operator<=>(const ObjectPairKey&) const = default;
};

/// Hash for unordered containers of pair keys.
struct ObjectPairKeyHash {
    size_t operator()(const ObjectPairKey& k) const {
        // splitmix64's finaliser on each id, combined so that swapped halves differ.
        auto mix = [](uint64_t x) {
            x ^= x >> 30;
            x *= 0xbf58476d1ce4e5b9ull;
            x ^= x >> 27;
            x *= 0x94d049bb133111ebull;
            return x ^ (x >> 31);
        };
        const uint64_t h = mix(k.first);
        return size_t(h ^ (mix(k.second) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)));
    }
};

} // namespace engine
