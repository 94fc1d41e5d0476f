#include "game/player/ShieldDestoyer.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"
#include "game/player/ShieldHit.h"

MS_REFLECT(ShieldDestoyer, ms::Behaviour) {}

void ShieldDestoyer::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (shieldHit(*go, damage)) return;
    // Unlike the vehicle shield, this one also reaches enemy AI cars.
    if (go->compareTag("VehicleAi")) combat::hurt(*go, combat::Health::AiVehicle, damage);
}
