#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The game's one random stream; seeded once so that a run can be repeated.
class Random {
public:
    /// Restarts the stream from `seed`.
    static void Seed(uint32_t seed);
    /// A float drawn uniformly from [a, b], both ends included.
    static float Range(float a, float b);
    /// A whole number drawn uniformly from [a, b): b itself never comes (a when b <= a).
    static int Range(int a, int b);
    /// A float in [0, 1].
    static float value();
    /// A float over [a, b] rounded half to even: the two ends come half as often as each inner value.
    static int RoundedIndex(float a, float b);
    /// Numbers drawn from the stream since the last Seed (to compare two runs).
    static uint64_t draws();
};

/// A stream of its own with the game stream's mapping, for what must not move the seeded run (how
/// a cosmetic effect jitters, say).
class RandomStream {
public:
    explicit RandomStream(uint32_t seed) : gen_(seed) {}
    /// A float drawn uniformly from [a, b], both ends included.
    float Range(float a, float b);

private:
    std::mt19937 gen_;
};

} // namespace engine
