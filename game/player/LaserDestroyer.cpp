/*
 * Deals 1000 damage on each trigger entry, to "Enemy" objects through their robot health and to
 * "VehicleAi" objects through their AI vehicle health; other tags are ignored.
 */
#include "game/player/LaserDestroyer.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(LaserDestroyer, ms::Behaviour) {}

void LaserDestroyer::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Enemy")) {
        combat::hurt(*go, combat::Health::Robot, 1000);
    } else if (go->compareTag("VehicleAi")) {
        combat::hurt(*go, combat::Health::AiVehicle, 1000);
    }
}
