#pragma once

#include <cstdint>

namespace zq {

/// A small seeded generator (SplitMix64) that gives the same sequence on every platform. Not for secrets.
class Random {
public:
    explicit Random(uint64_t seed) : _state(seed) {}

    /// A generator that differs from run to run.
    static Random Unseeded();

    uint64_t NextU64() {
        uint64_t mixed = (_state += 0x9E3779B97F4A7C15);
        mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9;
        mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EB;
        return mixed ^ (mixed >> 31);
    }
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

    /// In [0, 1).
    double NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1p-53; }
    float NextFloat() { return static_cast<float>(NextU64() >> 40) * 0x1p-24f; }

    /// In [low, high); `low` when the range is empty.
    int Range(int low, int high) {
        if (high <= low) return low;
        const auto width = static_cast<uint64_t>(int64_t{high} - low);
        return static_cast<int>(low + static_cast<int64_t>((NextU32() * width) >> 32));
    }
    float Range(float low, float high) { return low + (high - low) * NextFloat(); }

    bool Chance(double probability) { return NextDouble() < probability; }

private:
    uint64_t _state;
};

}  // namespace zq
