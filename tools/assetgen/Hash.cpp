/*
 * Mixes input byte by byte, xor first and then multiply, so the order of the calls affects the
 * result.
 */
#include "Hash.h"

#include <cstdio>

namespace assetgen {

void Hasher::Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
}

// Shifting takes the lowest byte first, which keeps the hash independent of machine byte order.
void Hasher::AddU64(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (i * 8)) & 0xff;
        h_ *= 1099511628211ull;
    }
}

std::string Hasher::Hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
}

uint64_t HashString(std::string_view s) {
    Hasher h;
    h.Add(s);
    return h.Value();
}

} // namespace assetgen
