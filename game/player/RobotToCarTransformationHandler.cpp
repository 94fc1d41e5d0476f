/*
 * Hides or shows the robot's two body models together, through a pair of ops reflected so that
 * they can be called by name. No state is kept here about which of the two ran last.
 */
#include "game/player/RobotToCarTransformationHandler.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Show.h"

MS_REFLECT(RobotToCarTransformationHandler, ms::Behaviour) {
    t.field("robotBody1", &RobotToCarTransformationHandler::robotBody1);
    t.field("robotBody2", &RobotToCarTransformationHandler::robotBody2);
    t.op("DisableRobot", &RobotToCarTransformationHandler::DisableRobot);
    t.op("EnableRobot", &RobotToCarTransformationHandler::EnableRobot);
}

void RobotToCarTransformationHandler::DisableRobot() {
    level::hide(robotBody1);
    level::hide(robotBody2);
}

void RobotToCarTransformationHandler::EnableRobot() {
    level::show(robotBody1);
    level::show(robotBody2);
}
