/*
 * Deals a fixed amount of damage, chosen by tag, to whatever enters its trigger. A hit does not
 * remove the volume, so it can strike several objects before its Destroy op is called.
 */
#include "game/player/croushingdamage.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/EnemyFireGroundedRobot.h"

MS_REFLECT(croushingdamage, ms::Behaviour) { t.op("Destroy", &croushingdamage::Destroy); }

void croushingdamage::Destroy() { ms::destroy(gameObject()); }

void croushingdamage::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Vehicle"))
        if (auto* car = go->getComponent<CarDamageNew>()) car->ReduceEnemyHealth(100);
    // Only the robot component is looked for, so an "Enemy" object that carries just a turret
    // component takes nothing here, unlike in shieldHit.
    if (go->compareTag("Enemy"))
        if (auto* robot = go->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(200);
    if (go->compareTag("VehicleAi"))
        if (auto* car = go->getComponent<CarDamageAi>()) car->ReduceEnemyHealth(1000);
}
