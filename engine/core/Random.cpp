/*
 * Turns the 64-bit output of one generator into ranged numbers and points.
 */
#include "engine/core/Random.h"

namespace ms {

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, as the difference can exceed an int: -2000000000 to 2000000000
    // spans 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(gen_() % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    double u = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
    return static_cast<float>(min + (max - min) * u);
}

Vec2 Random::insideUnitCircle() {
    // Points in the square's corners are redrawn, so the number of draws varies.
    for (;;) {
        Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace ms
