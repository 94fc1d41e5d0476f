/*
 * Places the rig at an offset turned with the target, then aims it at a point above the target.
 * Snap() jumps there, while lateUpdate() covers a share of the gap each frame; both do nothing
 * without a target.
 */
#include "engine/services/FollowCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(FollowCamera, Behaviour) {
    t.field("target", &FollowCamera::target);
    t.field("distance", &FollowCamera::distance);
    t.field("height", &FollowCamera::height);
    t.field("lookHeight", &FollowCamera::lookHeight);
    t.field("followSharpness", &FollowCamera::followSharpness);
    t.field("followPitch", &FollowCamera::followPitch);
    t.op("Snap", &FollowCamera::Snap);
}
MS_REFLECT(VehicleCamera, FollowCamera) {}
MS_REFLECT(FlightCamera, FollowCamera) {}

namespace {
Quat heading(const Transform& t, bool withPitch) {
    if (withPitch) return t.rotation();
    Vec3 f = t.forward();
    f.y = 0;
    // A target pointing straight up or down has no level direction, so the identity rotation
    // stands in.
    return glm::length(f) > 1e-5f ? lookRotation(f) : Quat(1, 0, 0, 0);
}
}  // namespace

Vec3 FollowCamera::desiredPosition() const {
    Transform* t = target.get();
    if (!t) return transform()->position();
    Quat q = heading(*t, followPitch);
    return t->position() + q * Vec3(0, height, -distance);
}

void FollowCamera::Snap() {
    Transform* t = target.get();
    if (!t) return;
    transform()->setPosition(desiredPosition());
    Vec3 look = t->position() + heading(*t, followPitch) * Vec3(0, lookHeight, 0);
    transform()->lookAt(look, followPitch ? t->up() : kUp);
}

void FollowCamera::lateUpdate() {
    Transform* t = target.get();
    if (!t) return;
    float dt = deltaTime();
    // The exponential makes easing independent of frame rate: sharpness 6 at 1/60 second closes
    // about 9.5% of the gap.
    float k = followSharpness > 0 ? 1 - std::exp(-followSharpness * dt) : 1;
    Vec3 p = transform()->position();
    transform()->setPosition(p + (desiredPosition() - p) * k);
    Vec3 look = t->position() + heading(*t, followPitch) * Vec3(0, lookHeight, 0);
    // Only the position is eased; the aim is exact every frame.
    transform()->lookAt(look, followPitch ? t->up() : kUp);
}

}  // namespace ms
