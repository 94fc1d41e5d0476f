#include "game/enemies/DamageManager_Traffic.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/CarDamageNew.h"

MS_REFLECT(DamageManager_Traffic, ms::Behaviour) {
    t.field("enmy", &DamageManager_Traffic::enmy);
    t.field("HP", &DamageManager_Traffic::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_Traffic::*)(int)>(&DamageManager_Traffic::ApplyDamage));
    t.op("ApplyDamage", static_cast<void (DamageManager_Traffic::*)(ms::DamageRecord)>(&DamageManager_Traffic::ApplyDamage));
}

void DamageManager_Traffic::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_Traffic::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

void DamageManager_Traffic::ApplyDamage(int damage) {
    if (HP >= 0) HP -= damage;
}
