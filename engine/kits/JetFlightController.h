#pragma once
// The flight kit: the jet. It flies forward all the time at a speed between minSpeed and
// maxSpeed set by the throttle, turns with "Horizontal" (yaw, banking into the turn), climbs and
// dives with "Vertical" (pitch, levelling off by itself when the stick is let go), and keeps
// between minAltitude and maxAltitude. It reads its pose from the transform every step, so
// placing the jet (a change of form) simply continues from there. Camera: FlightCamera
// (FollowCamera.h).
#include <string>

#include "engine/core/Behaviour.h"

namespace ms {

class JetFlightController final : public Behaviour {
public:
    float cruiseSpeed = 30;  // m/s with the throttle at rest
    float minSpeed = 15;
    float maxSpeed = 60;
    float acceleration = 12;  // m/s² towards the throttle's speed
    float yawRate = 50;       // degrees per second at full stick
    float pitchRate = 45;
    float maxPitch = 60;      // degrees up or down
    float maxBank = 40;       // roll into a full turn
    float bankRate = 90;      // degrees per second of roll change
    float levelOffRate = 20;  // degrees per second back to level flight with the stick centred
    float minAltitude = 2;
    float maxAltitude = 250;
    float floorClimbRate = 8;  // m/s up to minAltitude when it finds itself below it
    bool invertPitch = false;  // stick up dives
    std::string turnAxis = "Horizontal";
    std::string pitchAxis = "Vertical";
    std::string throttleAxis = "Throttle";
    bool controlsEnabled = true;

    float speed() const { return speed_; }

protected:
    void onEnable() override { speed_ = cruiseSpeed; }
    void fixedUpdate() override;

private:
    float speed_ = 0;
};

}  // namespace ms
