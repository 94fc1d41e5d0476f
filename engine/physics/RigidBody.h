#pragma once
// A rigid body: the colliders on its object and its children (those not claimed by a nearer
// body) move with it. Dynamic bodies are simulated and write their pose to the transform after
// each physics step; kinematic bodies follow their transform and push dynamic ones. Setting the
// transform of a dynamic body teleports it. Fast bodies use continuous collision, so they do not
// tunnel through thin walls.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Watched.h"
#include "engine/physics/PhysicsWorld.h"

namespace ms {

namespace detail {
struct BodySlot;
}

// Per-axis locks, combinable.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

class RigidBody : public Behaviour {
public:
    // Watched: the physics world re-applies them only after one was written.
    Watched<float> mass = 1;             // kg, > 0
    Watched<float> drag = 0;             // linear damping per second
    Watched<float> angularDrag = 0.05f;  // angular damping per second
    Watched<bool> isKinematic = false;
    Watched<bool> useGravity = true;
    Watched<bool> freezeRotation = false;
    Watched<int> constraints = FreezeNone;  // RigidbodyConstraints bits
    Watched<float> friction = 0.6f;
    Watched<float> bounciness = 0;

    ~RigidBody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    // Degrees per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& degreesPerSecond);

    // Force: newtons over the next step. Acceleration: m/s² over the next step, whatever the
    // mass. Impulse: N·s now. VelocityChange: m/s now, whatever the mass.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from a point `upwardsModifier` metres below `explosionPosition`.
    // The push falls off linearly from full at the centre to nothing at `explosionRadius`,
    // measured from the explosion to the nearest point of the body's colliders; a radius of 0
    // pushes with full force at any distance.
    void addExplosionForce(float explosionForce, const Vec3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    // Moves a kinematic body (any body, in fact) to the pose at the next step.
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;

    bool isSleeping() const;
    void sleep();
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::BodySlot;
    friend class Collider;
    detail::BodySlot* slot_ = nullptr;
    uint64_t sequence_ = 0;
    // Kept while the body is not in a world.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
};

}  // namespace ms
