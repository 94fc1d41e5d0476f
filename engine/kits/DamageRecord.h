#pragma once
// The weapon kit's hit: projectiles and rays deliver "ApplyDamage" with this record to the object
// they hit. Receivers register an operation "ApplyDamage" taking a DamageRecord.
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"

namespace ms {

struct DamageRecord {
    int Damage = 0;
    Ref<GameObject> Owner;  // who fired; null for hazards
};

class Collider;

// Sends "ApplyDamage" with the record to every behaviour of `target` that has that operation.
// Returns how many received it (0 for an inactive object).
int applyDamage(GameObject& target, const DamageRecord& record);
// A hit on a collider: the collider's object, or, when nothing there takes the message, the
// object of the rigid body the collider belongs to.
int applyDamage(Collider& hit, const DamageRecord& record);

// The record as a reflected value, and back (for scripts and messages).
Value toValue(const DamageRecord& record);
DamageRecord damageRecordFrom(const Value& v);

}  // namespace ms
