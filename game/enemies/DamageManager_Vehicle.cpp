/*
 * Passes hit records to the CarDamageNew on the same object, looked up at each hit, and registers
 * both ApplyDamage overloads under one name.
 */
#include "game/enemies/DamageManager_Vehicle.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageNew.h"

MS_REFLECT(DamageManager_Vehicle, ms::Behaviour) {
    t.field("HP", &DamageManager_Vehicle::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_Vehicle::*)(int)>(&DamageManager_Vehicle::ApplyDamage));
    t.op("ApplyDamage",
         static_cast<void (DamageManager_Vehicle::*)(ms::DamageRecord)>(&DamageManager_Vehicle::ApplyDamage));
}

void DamageManager_Vehicle::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_Vehicle::ApplyDamage(ms::DamageRecord damage) {
    // Overwrites: HP holds the last record's amount, not a running total.
    HP = damage.Damage;
    if (auto* health = getComponent<CarDamageNew>()) health->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

void DamageManager_Vehicle::ApplyDamage(int damage) {
    // From HP 5, a hit of 8 leaves -3, and later bare hits change nothing.
    if (HP >= 0) HP -= damage;
}
