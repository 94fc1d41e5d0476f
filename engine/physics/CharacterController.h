#pragma once
// A character controller: an upright capsule moved by code, not by forces. move() slides along
// walls, climbs steps up to stepOffset and slopes up to slopeLimit, and reports what it touched.
// Other bodies collide with it as with a kinematic body; triggers see it.
#include "engine/physics/Collider.h"

namespace ms {

enum CollisionFlags : int { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

class CharacterController : public Collider {
public:
    Watched<float> height = 2;
    Watched<float> radius = 0.5f;
    float slopeLimit = 45;    // degrees
    float stepOffset = 0.3f;  // metres
    float skinWidth = 0.08f;  // gap kept to what it touches
    float minMoveDistance = 0.001f;

    ShapeDesc shape() const override;

    // Moves by `motion` (world metres) and returns the CollisionFlags bits of what it touched.
    int move(const Vec3& motion);
    // Moves at `speed` (m/s, its vertical part ignored) for this frame, with gravity; returns
    // whether it is grounded.
    bool simpleMove(const Vec3& speed);
    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    int collisionFlags() const { return flags_; }
    // The velocity of the last move.
    Vec3 velocity() const { return velocity_; }

private:
    int flags_ = CollisionNone;
    Vec3 velocity_{0};
    float fallSpeed_ = 0;  // simpleMove's gravity
};

}  // namespace ms
