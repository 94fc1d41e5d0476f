#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace ms {

// The run's one random generator: a seed gives the same run.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // [min, max): max is excluded, as for integer ranges in the game's scripts.
    int range(int min, int max);
    // [min, max]
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }
    Vec2 insideUnitCircle();
    Vec3 insideUnitSphere();

private:
    std::mt19937_64 gen_;
};

}  // namespace ms
