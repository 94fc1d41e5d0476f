/*
 * Hurts what enters the volume by its tag: vehicles 100, enemy robots 200, AI cars 1000. Nothing
 * records earlier hits, so each new entry hurts again until Destroy(), registered by name, removes
 * the object.
 */
#include "game/player/croushingdamage.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(croushingdamage, ms::Behaviour) { t.op("Destroy", &croushingdamage::Destroy); }

void croushingdamage::Destroy() { ms::destroy(gameObject()); }

void croushingdamage::onTriggerEnter(ms::Collider* other) {
    if (!other) return;
    ms::GameObject* go = other->gameObject();
    if (go->compareTag("Vehicle")) combat::hurt(*go, combat::Health::Vehicle, 100);
    if (go->compareTag("Enemy")) combat::hurt(*go, combat::Health::Robot, 200);
    if (go->compareTag("VehicleAi")) combat::hurt(*go, combat::Health::AiVehicle, 1000);
}
