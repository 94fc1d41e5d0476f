#include "game/player/jumpattack.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/level/Combat.h"

MS_REFLECT(jumpattack, ms::Behaviour) { t.field("effect", &jumpattack::effect); }

void jumpattack::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    ms::Transform* at = go->transform();
    if (go->compareTag("Enemy")) {
        combat::spawn(effect, at->position(), at->rotation());
        if (auto* robot = go->getComponent<EnemyFireGroundedRobot>()) robot->ReduceEnemyHealth(1000);
    } else if (go->compareTag("Vehicle")) {
        if (auto* car = go->getComponent<CarDamageNew>()) {
            combat::spawn(effect, at->position(), at->rotation());
            car->ReduceEnemyHealth(100);
        }
    } else if (go->compareTag("VehicleAi")) {
        if (auto* car = go->getComponent<CarDamageAi>()) {
            combat::spawn(effect, at->position(), at->rotation());
            car->ReduceEnemyHealth(1000);
        }
    }
}
