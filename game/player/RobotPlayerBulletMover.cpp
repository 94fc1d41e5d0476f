/*
 * Hurts what the bullet collides with when it is tagged "Enemy", through its robot health, then
 * removes the bullet whatever it struck.
 */
#include "game/player/RobotPlayerBulletMover.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(RobotPlayerBulletMover, ms::Behaviour) { t.field("damage", &RobotPlayerBulletMover::damage); }

void RobotPlayerBulletMover::onCollisionEnter(const ms::Collision& c) {
    if (ms::GameObject* other = c.gameObject; other && other->compareTag("Enemy"))
        combat::hurt(*other, combat::Health::Robot, damage);
    ms::destroy(gameObject());
}
