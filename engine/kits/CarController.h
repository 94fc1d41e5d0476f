#pragma once
// The vehicle kit: a drivable car. It takes gas, brake and steering from its on-screen pedals
// (VehiclePedal: held while pressed; anyone may set `pressed`, as the boost button does for the
// gas) and from the virtual input axes ("Vertical": up is gas, down brakes and then reverses;
// "Horizontal": steering), and drives with an arcade model: speed along the car's heading and a
// turn from the steering angle and the wheel base. With a dynamic rigid body on the car it sets
// the body's velocity (so walls stop it and gravity still pulls); otherwise it moves the
// transform. Camera: VehicleCamera (FollowCamera.h).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/kits/VehiclePedal.h"

namespace ms {

class CarController final : public Behaviour {
public:
    float maxSpeed = 30;           // m/s forward
    float maxReverseSpeed = 8;     // m/s
    float acceleration = 9;        // m/s² at full gas
    float brakeDeceleration = 22;  // m/s²
    float coastDeceleration = 2;   // m/s² with no gas
    float maxSteerAngle = 30;      // degrees
    float wheelBase = 2.6f;        // metres between the axles
    float steerSpeed = 120;        // degrees per second the wheels turn towards the input
    float highSpeedSteer = 0.25f;  // share of maxSteerAngle left at maxSpeed
    Ref<VehiclePedal> gasPedal, brakePedal, leftPedal, rightPedal;
    bool useAxes = true;  // also read the virtual input axes
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    bool controlsEnabled = true;

    // Signed speed along the heading, m/s (negative in reverse).
    float speed() const { return speed_; }
    float steerAngle() const { return steer_; }
    float throttleInput() const { return throttle_; }
    bool braking() const { return braking_; }
    void Stop() { speed_ = 0; }

protected:
    void onEnable() override;
    void fixedUpdate() override;

private:
    void readInput(float& throttle, float& steer) const;
    float speed_ = 0, steer_ = 0, throttle_ = 0;
    bool braking_ = false;
};

}  // namespace ms
