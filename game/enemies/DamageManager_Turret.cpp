#include "game/enemies/DamageManager_Turret.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/TurretFireGrounded.h"

MS_REFLECT(DamageManager_Turret, ms::Behaviour) {
    t.field("enmy", &DamageManager_Turret::enmy);
    t.field("HP", &DamageManager_Turret::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_Turret::*)(int)>(&DamageManager_Turret::ApplyDamage));
    t.op("ApplyDamage", static_cast<void (DamageManager_Turret::*)(ms::DamageRecord)>(&DamageManager_Turret::ApplyDamage));
}

void DamageManager_Turret::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_Turret::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

void DamageManager_Turret::ApplyDamage(int damage) {
    if (HP >= 0) HP -= damage;
}
