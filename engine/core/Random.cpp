#include "engine/core/Random.h"

#include "engine/core/Math.h"

#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 g(12345u);
    return g;
}
// Our own mapping (not std::uniform_real_distribution) so both ends are reachable and the stream is
// the same on every standard library.
float ToUnit(uint32_t u) { return static_cast<float>(static_cast<double>(u) / 4294967295.0); }
uint64_t gDraws = 0;
uint32_t Next() {
    ++gDraws;
    return Gen()();
}
} // namespace

void Random::Seed(uint32_t seed) {
    Gen().seed(seed);
    gDraws = 0;
}

uint64_t Random::draws() { return gDraws; }

float Random::value() { return ToUnit(Next()); }

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    const uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float RandomStream::Range(float a, float b) { return a + (b - a) * ToUnit(gen_()); }

int Random::RoundedIndex(float a, float b) { return static_cast<int>(RoundHalfEven(Range(a, b))); }

} // namespace engine
