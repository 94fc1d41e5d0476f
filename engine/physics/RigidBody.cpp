/*
 * Forwards velocity, force and sleep requests to the Bullet body held in slot_, and pose requests
 * to the transform. Enabling the component adds it to the current PhysicsWorld, and disabling or
 * destroying it takes it out. Setters and forces reach Bullet through live(), which has pending
 * changes applied first, while the getters read whatever body is already there. With no Bullet
 * body, velocities are kept in velocity_ and angularVelocity_. Kinematic bodies ignore forces, and
 * their set velocities are stored but not passed on.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/PhysicsInternal.h"
#include "engine/reflect/Reflect.h"

namespace ms {

// The strings are the names that scene data and messages must use, matched exactly: the operation
// is "Sleep", not "sleep".
MS_REFLECT(RigidBody, Behaviour) {
    t.field("mass", &RigidBody::mass);
    t.field("drag", &RigidBody::drag);
    t.field("angularDrag", &RigidBody::angularDrag);
    t.field("isKinematic", &RigidBody::isKinematic);
    t.field("useGravity", &RigidBody::useGravity);
    t.field("freezeRotation", &RigidBody::freezeRotation);
    t.field("constraints", &RigidBody::constraints);
    t.field("friction", &RigidBody::friction);
    t.field("bounciness", &RigidBody::bounciness);
    t.op("WakeUp", &RigidBody::wakeUp);
    t.op("Sleep", &RigidBody::sleep);
}
MS_ENUM(ForceMode, {"Force", ForceMode::Force}, {"Impulse", ForceMode::Impulse},
        {"VelocityChange", ForceMode::VelocityChange}, {"Acceleration", ForceMode::Acceleration});

using detail::bt;
using detail::toQuat;
using detail::toVec;

namespace {
// A NaN or infinity would spread through Bullet's integration into the pose, so callers drop the
// whole request when one component is bad.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet's body once it is built; pending component changes are applied first so that a body
// made this frame can be pushed at once.
btRigidBody* live(detail::BodySlot* s) {
    if (!s) return nullptr;
    if (s->dirty || !s->rb)
        if (auto* w = PhysicsWorld::current()) w->syncTransforms();
    // This can still be null, for instance with no current world, so callers have to test the
    // result.
    return s->rb.get();
}
}  // namespace

RigidBody::~RigidBody() {
    if (slot_)
        if (auto* w = PhysicsWorld::current()) w->removeBody(this, false);
}

void RigidBody::onEnable() {
    if (auto* w = PhysicsWorld::current()) w->addBody(this);
}

void RigidBody::onDisable() {
    if (!slot_) return;
    if (auto* w = PhysicsWorld::current()) w->removeBody(this);
}

Vec3 RigidBody::velocity() const {
    if (slot_ && slot_->rb) return toVec(slot_->rb->getLinearVelocity());
    return velocity_;
}

// velocity_ is stored even when Bullet gets nothing, so a value set before the body exists can
// still be read back.
void RigidBody::setVelocity(const Vec3& v) {
    if (!finite(v)) return;
    velocity_ = v;
    if (btRigidBody* rb = live(slot_); rb && !isKinematic) {
        // Bullet's linear factor is 0 on a locked axis, so that part of the velocity is dropped
        // here.
        rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
        // Only a non-zero velocity wakes the body; setting zero leaves a sleeping one asleep.
        if (glm::dot(v, v) > 0) rb->activate();
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (slot_ && slot_->rb) return glm::degrees(toVec(slot_->rb->getAngularVelocity()));
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!finite(w)) return;
    angularVelocity_ = w;
    if (btRigidBody* rb = live(slot_); rb && !isKinematic) {
        // Bullet works in radians and this class in degrees: 180 goes in as about 3.14, and
        // angularVelocity() turns it back.
        rb->setAngularVelocity(bt(glm::radians(w)) * rb->getAngularFactor());
        if (glm::dot(w, w) > 0) rb->activate();
    }
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    if (!finite(f) || isKinematic) return;
    btRigidBody* rb = live(slot_);
    if (!rb) {
        // Outside a world only the immediate modes mean anything.
        float m = mass > 1e-4f ? mass.get() : 1e-4f;
        // The mass floor avoids a division by zero. An impulse of 10 on a mass of 2 adds 5 to the
        // stored velocity; Force and Acceleration need a step to act over and are dropped.
        if (mode == ForceMode::Impulse) velocity_ += f / m;
        else if (mode == ForceMode::VelocityChange) velocity_ += f;
        return;
    }
    btVector3 v = bt(f);
    // Bullet stores the inverse mass and divides by the mass itself, so the mass-independent modes
    // multiply by it first: an acceleration of 3 on mass 4 is applied as a force of 12. An inverse
    // mass of 0 gives m = 0, and those modes then push nothing.
    float m = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(v); break;
        case ForceMode::Acceleration: rb->applyCentralForce(v * m); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(v * m); break;
    }
    rb->activate();
}

void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(transform()->rotation() * f, mode); }

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& position, ForceMode mode) {
    if (!finite(f) || !finite(position) || isKinematic) return;
    btRigidBody* rb = live(slot_);
    if (!rb) {
        // Without a Bullet body there is no centre of mass to turn about, so the position is
        // ignored and only the straight push remains.
        addForce(f, mode);
        return;
    }
    btVector3 v = bt(f);
    // Bullet expects the point as a world-space offset from the centre of mass, not as a world
    // position.
    btVector3 rel = bt(position) - rb->getCenterOfMassPosition();
    float m = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyForce(v, rel); break;
        case ForceMode::Acceleration: rb->applyForce(v * m, rel); break;
        case ForceMode::Impulse: rb->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: rb->applyImpulse(v * m, rel); break;
    }
    rb->activate();
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (!finite(torque) || isKinematic) return;
    btRigidBody* rb = live(slot_);
    // Unlike addForce, a torque without a Bullet body is lost, and angularVelocity_ keeps its
    // value.
    if (!rb) return;
    btVector3 t = bt(torque);
    // The mass-independent modes scale by the inertia, so that they change the spin directly.
    btVector3 inertia(rb->getInvInertiaDiagLocal().x() > 0 ? 1 / rb->getInvInertiaDiagLocal().x() : 0,
                      rb->getInvInertiaDiagLocal().y() > 0 ? 1 / rb->getInvInertiaDiagLocal().y() : 0,
                      rb->getInvInertiaDiagLocal().z() > 0 ? 1 / rb->getInvInertiaDiagLocal().z() : 0);
    const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
    // The inertia is known along the body's own axes, so the vector is turned into them, scaled
    // and turned back. With inertia (2, 1, 1) and the body's x axis along world y, (0, 3, 0)
    // becomes (3, 0, 0), then (6, 0, 0), then (0, 6, 0).
    auto scaled = [&](const btVector3& w) { return basis * ((basis.transpose() * w) * inertia); };
    switch (mode) {
        case ForceMode::Force: rb->applyTorque(t); break;
        case ForceMode::Acceleration: rb->applyTorque(scaled(t)); break;
        case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange: rb->applyTorqueImpulse(scaled(t)); break;
    }
    rb->activate();
}

void RigidBody::addExplosionForce(float force, const Vec3& centre, float radius, float lift, ForceMode mode) {
    if (!std::isfinite(force) || !finite(centre) || !std::isfinite(radius) || !std::isfinite(lift) || isKinematic)
        return;
    // Called only for its effect: pending changes are applied before the centre of mass is read.
    live(slot_);
    // Distance to the body: to the nearest point of its colliders, else its centre of mass.
    Vec3 com = worldCenterOfMass();
    float dist = std::numeric_limits<float>::max();
    bool anyCollider = false;
    for (Collider* c : gameObject()->getComponentsInChildren<Collider>()) {
        // Colliders of a nearer body below this object are skipped too, as they do not move with
        // this one.
        if (!c->enabled() || c->isTrigger || c->attachedRigidbody() != this) continue;
        anyCollider = true;
        dist = std::min(dist, glm::length(c->closestPoint(centre) - centre));
    }
    if (!anyCollider) dist = glm::length(com - centre);
    if (radius > 0 && dist > radius) return;
    // With radius 10 and distance 4 the scale is 0.6. A radius of zero or less skips both the
    // cut-off and the falloff.
    float scale = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // The push comes from below the centre by the lift, which throws bodies upwards.
    Vec3 from = centre - kUp * lift;
    Vec3 dir = com - from;
    float len = glm::length(dir);
    // When the push point falls on the centre of mass there is no direction to normalise, so the
    // body goes straight up.
    dir = len > 1e-6f ? dir / len : kUp;
    addForce(dir * (force * scale), mode);
}

void RigidBody::movePosition(const Vec3& p) {
    if (finite(p)) transform()->setPosition(p);
}

void RigidBody::moveRotation(const Quat& q) {
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
        transform()->setRotation(q);
}

Vec3 RigidBody::position() const { return transform()->position(); }
Quat RigidBody::rotation() const { return transform()->rotation(); }

Vec3 RigidBody::worldCenterOfMass() const {
    if (slot_ && slot_->rb) return toVec(slot_->rb->getCenterOfMassPosition());
    return transform()->position();
}

bool RigidBody::isSleeping() const {
    // This does not sync first, so a body that is not built yet counts as awake, as does a
    // kinematic one.
    if (!slot_ || !slot_->rb || isKinematic) return false;
    return slot_->rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::sleep() {
    btRigidBody* rb = live(slot_);
    if (!rb || isKinematic) return;
    // The velocities are cleared first, or the body would carry on with its old motion once woken.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
    slot_->preVelocity = Vec3(0);  // sleeping bodies are not read before a step
}

void RigidBody::wakeUp() {
    // The true argument forces activation, which Bullet otherwise refuses for static and kinematic
    // objects.
    if (btRigidBody* rb = live(slot_)) rb->activate(true);
}

}  // namespace ms
