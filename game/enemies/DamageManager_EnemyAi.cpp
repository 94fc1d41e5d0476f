#include "game/enemies/DamageManager_EnemyAi.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/MuscleCarHealthFunctionality.h"

MS_REFLECT(DamageManager_EnemyAi, ms::Behaviour) {
    t.field("enmy", &DamageManager_EnemyAi::enmy);
    t.field("HP", &DamageManager_EnemyAi::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_EnemyAi::*)(ms::DamageRecord)>(&DamageManager_EnemyAi::ApplyDamage));
}

void DamageManager_EnemyAi::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_EnemyAi::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}
