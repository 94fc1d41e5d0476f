#include "game/player/Pantherpunch.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageAi.h"
#include "game/enemies/CarDamageNew.h"
#include "game/enemies/EnemyFireGroundedRobot.h"
#include "game/enemies/TurretFireGrounded.h"
#include "game/level/Combat.h"

namespace {

// Strikes a target the panther's blows hurt; false for anything else.
bool strike(ms::GameObject& go) {
    if (go.compareTag("Enemy")) {
        if (auto* robot = go.getComponent<EnemyFireGroundedRobot>()) {
            robot->ReduceEnemyHealth(100);
            return true;
        }
        if (auto* turret = go.getComponent<TurretFireGrounded>()) {
            turret->ReduceEnemyHealth(50);
            return true;
        }
    } else if (go.compareTag("Vehicle")) {
        if (auto* car = go.getComponent<CarDamageNew>()) {
            car->ReduceEnemyHealth(100);
            return true;
        }
    } else if (go.compareTag("VehicleAi")) {
        if (auto* car = go.getComponent<CarDamageAi>()) {
            car->ReduceEnemyHealth(50);
            return true;
        }
    }
    return false;
}

}  // namespace

void Pantherpunch::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    // An enemy with several colliders would otherwise take a blow for each of them.
    if (std::find(struck_.begin(), struck_.end(), go->id()) != struck_.end()) return;
    ms::Transform* at = other->transform();
    if (!strike(*go)) return;
    struck_.push_back(go->id());
    combat::spawn(effect, at->position(), at->rotation());
}

MS_REFLECT(Pantherpunch, ms::Behaviour) { t.field("effect", &Pantherpunch::effect); }
