#pragma once
// Content hashing for the rebuild cache.
#include <cstdint>
#include <string>
#include <string_view>

namespace assetgen {

/// Incremental 64-bit FNV-1a hash; only for change detection, never for security.
class Hasher {
public:
    /// Mixes bytes into the hash.
    void Add(std::string_view bytes);
    /// Mixes a number into the hash.
    void AddU64(uint64_t v);
    /// The hash as 16 hexadecimal digits.
    std::string Hex() const;
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

/// Hash of a string, for seeds derived from asset names.
uint64_t HashString(std::string_view s);

} // namespace assetgen
