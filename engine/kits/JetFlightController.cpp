/*
 * Turns the virtual stick and throttle into a new speed, attitude and position once per physics
 * step. Speed is settled first, then pitch, yaw and roll, and the position follows from the new
 * heading and that speed. Only speed_ is carried from step to step by this class. The result goes
 * out through the rigid body when an active one is present, otherwise straight to the transform.
 */
#include "engine/kits/JetFlightController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(JetFlightController, Behaviour) {
    t.field("cruiseSpeed", &JetFlightController::cruiseSpeed);
    t.field("minSpeed", &JetFlightController::minSpeed);
    t.field("maxSpeed", &JetFlightController::maxSpeed);
    t.field("acceleration", &JetFlightController::acceleration);
    t.field("yawRate", &JetFlightController::yawRate);
    t.field("pitchRate", &JetFlightController::pitchRate);
    t.field("maxPitch", &JetFlightController::maxPitch);
    t.field("maxBank", &JetFlightController::maxBank);
    t.field("bankRate", &JetFlightController::bankRate);
    t.field("levelOffRate", &JetFlightController::levelOffRate);
    t.field("minAltitude", &JetFlightController::minAltitude);
    t.field("maxAltitude", &JetFlightController::maxAltitude);
    t.field("floorClimbRate", &JetFlightController::floorClimbRate);
    t.field("invertPitch", &JetFlightController::invertPitch);
    t.field("turnAxis", &JetFlightController::turnAxis);
    t.field("pitchAxis", &JetFlightController::pitchAxis);
    t.field("throttleAxis", &JetFlightController::throttleAxis);
    t.field("controlsEnabled", &JetFlightController::controlsEnabled);
}

namespace {
// Maps an angle into (-180, 180], so 350 becomes -10 and -190 becomes 170. Without it a slight
// climb read back as 350 degrees would be clamped to +maxPitch, a full dive.
float signedAngle(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}
}  // namespace

void JetFlightController::fixedUpdate() {
    const float dt = Engine::current().fixedDeltaTime();
    float turn = 0, pitchIn = 0, throttle = 0;
    // With controls off the inputs stay zero, so the jet drifts back to cruise speed, levels off
    // and rolls upright instead of freezing.
    if (controlsEnabled) {
        turn = VirtualInput::getAxis(turnAxis);
        pitchIn = VirtualInput::getAxis(pitchAxis) * (invertPitch ? -1.0f : 1.0f);
        throttle = VirtualInput::getAxis(throttleAxis);
    }
    // Two linear ranges meet at cruiseSpeed. With the defaults, throttle 1 asks for 60, 0 for 30
    // and -0.5 for 22.5.
    float wanted = throttle >= 0 ? cruiseSpeed + (maxSpeed - cruiseSpeed) * throttle
                                 : cruiseSpeed + (cruiseSpeed - minSpeed) * throttle;
    // The inner min keeps the clamp bounds in order when minSpeed is set above maxSpeed;
    // std::clamp is undefined for reversed bounds.
    speed_ = std::clamp(moveTowards(speed_, wanted, acceleration * dt), std::min(minSpeed, maxSpeed), maxSpeed);

    Transform* tr = transform();
    Vec3 e = tr->eulerAngles();
    float pitch = signedAngle(e.x), yaw = e.y, roll = signedAngle(e.z);
    yaw += turn * yawRate * dt;
    // Pitch is nose-down positive about the right axis: stick up climbs.
    if (std::abs(pitchIn) > 0.01f) pitch = std::clamp(pitch - pitchIn * pitchRate * dt, -maxPitch, maxPitch);
    else pitch = moveTowards(pitch, 0, levelOffRate * dt);
    // Bank runs opposite in sign to the turn: full right stick aims for -maxBank, and a centred
    // stick brings the roll back to zero.
    roll = moveTowards(roll, -turn * maxBank, bankRate * dt);
    Quat q = quatFromEuler(Vec3(pitch, yaw, roll));

    Vec3 heading = quatFromEuler(Vec3(pitch, yaw, 0)) * kForward;  // the bank does not steer the path
    Vec3 p = tr->position() + heading * (speed_ * dt);
    // Placed below its floor (a change of form on low ground), it climbs there rather than jumps.
    if (p.y < minAltitude) p.y = std::min(minAltitude, tr->position().y + floorClimbRate * dt);
    // The floor wins when maxAltitude is set below minAltitude.
    p.y = std::min(p.y, std::max(minAltitude, maxAltitude));

    RigidBody* rb = getComponent<RigidBody>();
    if (rb && rb->isActiveAndEnabled()) {
        if (rb->isKinematic) {
            rb->movePosition(p);
            rb->moveRotation(q);
        } else {
            // A dynamic body is given the velocity that covers this step's offset in dt, so the
            // solver can still stop it at obstacles.
            rb->setVelocity((p - tr->position()) / dt);
            rb->moveRotation(q);
        }
    } else {
        tr->setPositionAndRotation(p, q);
    }
}

}  // namespace ms
