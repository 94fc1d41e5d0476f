/*
 * Passes the bullet's damage to an enemy robot on collision, then removes the bullet.
 */
#include "game/player/RobotPlayerBulletMover.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyFireGroundedRobot.h"

MS_REFLECT(RobotPlayerBulletMover, ms::Behaviour) { t.field("damage", &RobotPlayerBulletMover::damage); }

void RobotPlayerBulletMover::onCollisionEnter(const ms::Collision& c) {
    if (ms::GameObject* other = c.gameObject; other && other->compareTag("Enemy"))
        if (auto* robot = other->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(damage);
    // Outside the tag test, so anything struck uses the bullet up, not just an enemy.
    ms::destroy(gameObject());
}
