/*
 * Converts between rotations and angles, and steps or blends values, keeping no state between
 * calls. Degrees become radians only at the glm calls. Directions or axes too short to normalize
 * give the identity rotation.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace ms {

Quat angleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatFromEuler(const Vec3& d) { return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward); }

static float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -0.00001 rounds to 360 itself, which the range
    // excludes, so it becomes 0.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}

Vec3 eulerFromQuat(const Quat& q) {
    // With M = Ry * Rx * Rz, row 1 is (cx sz, cx cz, -sx) and column 2 is (sy cx, -sx, cy cx).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    float m12 = m[2][1];
    float x, y, z;
    // Near a pitch of ±90, cos x vanishes and yaw and roll turn about the same axis, so roll is
    // set to 0 and yaw takes the whole turn.
    if (std::abs(m12) > 0.99999f) {
        x = m12 < 0 ? 90.0f : -90.0f;
        z = 0;
        y = glm::degrees(std::atan2(-m[0][2], m[0][0]));
    } else {
        x = glm::degrees(std::asin(-m12));
        z = glm::degrees(std::atan2(m[0][1], m[1][1]));
        y = glm::degrees(std::atan2(m[2][0], m[2][2]));
    }
    return {wrap360(x), wrap360(y), wrap360(z)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-8f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    // With `up` parallel to `f` the cross product vanishes, so another axis stands in, itself
    // never parallel to `f`.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float a, float b) {
    // From 350 to 10: -340 gains 360 and gives 20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The length test also prevents dividing by zero when maxDelta is negative.
    if (len <= maxDelta || len < 1e-8f) return target;
    return current + d / len * maxDelta;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

}  // namespace ms
