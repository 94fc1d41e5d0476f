/*
 * Hands each trigger contact to shieldHit and drops the result, having no further tags to try.
 */
#include "game/player/VehicleShieldDestoyer.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/player/ShieldHit.h"

MS_REFLECT(VehicleShieldDestoyer, ms::Behaviour) {}

void VehicleShieldDestoyer::onTriggerEnter(ms::Collider* other) {
    if (other) shieldHit(*other->gameObject(), damage);
}
