#pragma once
// Events of the robot-to-car model: the robot's body models vanish as the car takes shape and
// come back as it unfolds.
#include "engine/core/Behaviour.h"

class RobotToCarTransformationHandler : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> robotBody1, robotBody2;

    void DisableRobot();
    void EnableRobot();
};
