#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace ms {

// The run's one random generator: a seed gives the same run.
class Random {
public:
    // A run that names no seed uses this one.
    static constexpr uint64_t kDefaultSeed = 1;
    explicit Random(uint64_t seed = kDefaultSeed) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // [min, max): max is excluded, as for integer ranges in the game's scripts.
    int range(int min, int max);
    // [min, max]
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();
    // The next number the generator would give, without taking it: two runs whose generators
    // parted (a draw more in one, another seed) show it here before it shows anywhere else.
    uint64_t peek() const {
        std::mt19937_64 copy = gen_;
        return copy();
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace ms
