/*
 * Strikes what enters the trigger by its tag, spawning `effect` at the target's own place and
 * rotation before the damage: 1000 for robots and AI cars, 100 for vehicles.
 */
#include "game/player/jumpattack.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

using combat::Health;

MS_REFLECT(jumpattack, ms::Behaviour) { t.field("effect", &jumpattack::effect); }

void jumpattack::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    ms::Transform* at = go->transform();
    if (go->compareTag("Enemy")) {
        combat::spawn(effect, at->position(), at->rotation());
        combat::hurt(*go, Health::Robot, 1000);
    } else if (go->compareTag("Vehicle")) {
        // Vehicles get the effect only when healthOf() finds vehicle health on them; the "Enemy"
        // branch spawns it without that check.
        if (combat::healthOf(*go, Health::Vehicle)) {
            combat::spawn(effect, at->position(), at->rotation());
            combat::hurt(*go, Health::Vehicle, 100);
        }
    } else if (go->compareTag("VehicleAi")) {
        if (combat::healthOf(*go, Health::AiVehicle)) {
            combat::spawn(effect, at->position(), at->rotation());
            combat::hurt(*go, Health::AiVehicle, 1000);
        }
    }
}
