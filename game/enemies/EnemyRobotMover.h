#pragma once
// The enemy robot's animation companion: drifts the "Idle" blend from one idle animation to
// another, resting on each for a while.
#include "engine/core/Behaviour.h"

namespace ms {
class Animator;
}

class EnemyRobotMover : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> animator;
    int maxIdleAnim = 0;
    int random = 0;

    // Animation event: the robot stops navigating.
    void DisableThings();

protected:
    void onEnable() override;

private:
    ms::Routine idleBlend();
    bool enabledOnce_ = false;
};
