/*
 * Costs the player 1.5 health when the collider touched is tagged Player or head; any collider at
 * all switches the bullet's object off.
 */
#include "game/enemies/EnemyBullet.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(EnemyBullet, ms::Behaviour) {}

void EnemyBullet::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Player") || go->compareTag("head")) combat::hurtPlayer(1.5f);
    // Deactivated, not removed.
    gameObject()->setActive(false);
}
