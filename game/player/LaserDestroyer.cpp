/*
 * Calls for 1000 damage when an enemy robot or an AI vehicle enters the trigger, using the
 * object's tag to decide which health component to look for; other tags are ignored.
 */
#include "game/player/LaserDestroyer.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/EnemyFireGroundedRobot.h"

MS_REFLECT(LaserDestroyer, ms::Behaviour) {}

void LaserDestroyer::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Enemy")) {
        if (auto* robot = go->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(1000);
    } else if (go->compareTag("VehicleAi")) {
        if (auto* car = go->getComponent<CarDamageAi>()) car->ReduceEnemyHealth(1000);
    }
}
