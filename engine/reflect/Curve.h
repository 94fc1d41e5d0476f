#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace ms {

// A curve of (time, value) keys, evaluated linearly between keys and held beyond the ends.
struct Curve {
    std::vector<Vec2> keys;
    float evaluate(float t) const;
};

}  // namespace ms
