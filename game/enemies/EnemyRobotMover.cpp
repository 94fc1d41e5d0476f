#include "game/enemies/EnemyRobotMover.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyRobotShooter.h"

MS_REFLECT(EnemyRobotMover, ms::Behaviour) {
    t.field("animator", &EnemyRobotMover::animator);
    t.field("maxIdleAnim", &EnemyRobotMover::maxIdleAnim);
    t.field("random", &EnemyRobotMover::random);
    t.op("DisableThings", &EnemyRobotMover::DisableThings);
}

void EnemyRobotMover::DisableThings() {
    if (auto* shooter = getComponent<EnemyRobotShooter>())
        if (shooter->agent) shooter->agent->setEnabled(false);
}
