#include "game/enemies/DamageManager_Car.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageAi.h"

MS_REFLECT(DamageManager_Car, ms::Behaviour) {
    t.field("enmy", &DamageManager_Car::enmy);
    t.field("HP", &DamageManager_Car::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_Car::*)(int)>(&DamageManager_Car::ApplyDamage));
    t.op("ApplyDamage", static_cast<void (DamageManager_Car::*)(ms::DamageRecord)>(&DamageManager_Car::ApplyDamage));
}

void DamageManager_Car::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_Car::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

void DamageManager_Car::ApplyDamage(int damage) {
    if (HP >= 0) HP -= damage;
}
