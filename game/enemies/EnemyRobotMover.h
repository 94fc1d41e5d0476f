#pragma once
// The enemy robot's animation companion; the idle blend comes with the robot's movement.
#include "engine/core/Behaviour.h"

namespace ms { class Animator; }

class EnemyRobotMover : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> animator;
    int maxIdleAnim = 0;
    int random = 0;

    // Animation event: the robot stops navigating.
    void DisableThings();
};
