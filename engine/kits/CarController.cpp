#include "engine/kits/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"

namespace ms {

MS_REFLECT(CarController, Behaviour) {
    t.field("maxSpeed", &CarController::maxSpeed);
    t.field("maxReverseSpeed", &CarController::maxReverseSpeed);
    t.field("acceleration", &CarController::acceleration);
    t.field("brakeDeceleration", &CarController::brakeDeceleration);
    t.field("coastDeceleration", &CarController::coastDeceleration);
    t.field("maxSteerAngle", &CarController::maxSteerAngle);
    t.field("wheelBase", &CarController::wheelBase);
    t.field("steerSpeed", &CarController::steerSpeed);
    t.field("highSpeedSteer", &CarController::highSpeedSteer);
    t.field("gasPedal", &CarController::gasPedal);
    t.field("brakePedal", &CarController::brakePedal);
    t.field("leftPedal", &CarController::leftPedal);
    t.field("rightPedal", &CarController::rightPedal);
    t.field("useAxes", &CarController::useAxes);
    t.field("throttleAxis", &CarController::throttleAxis);
    t.field("steerAxis", &CarController::steerAxis);
    t.field("controlsEnabled", &CarController::controlsEnabled);
    t.op("Stop", &CarController::Stop);
}

namespace {
bool held(const Ref<VehiclePedal>& p) { return p && p->pressed; }
}  // namespace

void CarController::onEnable() {
    // A car shown again (after a change of form) starts from rest.
    speed_ = 0;
    steer_ = 0;
}

void CarController::readInput(float& throttle, float& steer) const {
    throttle = 0;
    steer = 0;
    if (!controlsEnabled) return;
    if (held(gasPedal)) throttle += 1;
    if (held(brakePedal)) throttle -= 1;
    if (held(rightPedal)) steer += 1;
    if (held(leftPedal)) steer -= 1;
    if (useAxes) {
        throttle += VirtualInput::getAxis(throttleAxis);
        steer += VirtualInput::getAxis(steerAxis);
    }
    throttle = std::clamp(throttle, -1.0f, 1.0f);
    steer = std::clamp(steer, -1.0f, 1.0f);
}

void CarController::fixedUpdate() {
    const float dt = Engine::current().fixedDeltaTime();
    Transform* tr = transform();
    RigidBody* rb = getComponent<RigidBody>();
    bool dynamic = rb && rb->isActiveAndEnabled() && !rb->isKinematic;
    // What the world did to the car since the last step (a wall, a ramp) counts.
    if (dynamic) speed_ = glm::dot(rb->velocity(), tr->forward());

    float steerIn = 0;
    readInput(throttle_, steerIn);
    braking_ = false;
    if (throttle_ > 0) {
        if (speed_ < -0.1f) {
            braking_ = true;
            speed_ = moveTowards(speed_, 0, brakeDeceleration * throttle_ * dt);
        } else speed_ += acceleration * throttle_ * dt;
    } else if (throttle_ < 0) {
        // Brake while rolling forward; once (nearly) stopped the same input reverses.
        if (speed_ > 0.1f) {
            braking_ = true;
            speed_ = moveTowards(speed_, 0, brakeDeceleration * -throttle_ * dt);
        } else speed_ += acceleration * throttle_ * dt;
    } else {
        speed_ = moveTowards(speed_, 0, coastDeceleration * dt);
    }
    speed_ = std::clamp(speed_, -maxReverseSpeed, maxSpeed);
    // Less lock at speed, as a driver gives: full lock at rest, highSpeedSteer of it flat out.
    float lock =
        maxSteerAngle * (1 - (1 - highSpeedSteer) * std::min(1.0f, std::abs(speed_) / std::max(maxSpeed, 1e-3f)));
    steer_ = moveTowards(steer_, steerIn * lock, steerSpeed * dt);

    // A bicycle model: yaw rate = v tan(steer) / wheel base.
    float yawRate = wheelBase > 0 ? speed_ * std::tan(glm::radians(steer_)) / wheelBase : 0;
    float yawDegrees = glm::degrees(yawRate * dt);
    Quat turned = angleAxis(yawDegrees, kUp) * tr->rotation();
    if (dynamic) {
        Vec3 v = rb->velocity();
        Vec3 fwd = turned * kForward;
        rb->setVelocity(fwd * speed_ + Vec3(0, v.y, 0));
        // The heading is the steering's alone: a scrape or a bump must not leave the car spinning.
        rb->setAngularVelocity(Vec3(0));
        rb->moveRotation(turned);
    } else {
        tr->setRotation(turned);
        tr->setPosition(tr->position() + (turned * kForward) * (speed_ * dt));
    }
}

}  // namespace ms
