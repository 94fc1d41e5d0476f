#include "game/player/VehicleShieldDestoyer.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/TurretFireGrounded.h"

MS_REFLECT(VehicleShieldDestoyer, ms::Behaviour) {}

void VehicleShieldDestoyer::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Enemy")) {
        if (auto* robot = go->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(damage);
        else if (auto* turret = go->getComponent<TurretFireGrounded>()) turret->ReduceEnemyHealth(damage);
    } else if (go->compareTag("Vehicle")) {
        if (auto* car = go->getComponent<CarDamageNew>()) car->ReduceEnemyHealth(damage);
    }
}
