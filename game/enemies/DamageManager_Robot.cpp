#include "game/enemies/DamageManager_Robot.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyFireGroundedRobot.h"

MS_REFLECT(DamageManager_Robot, ms::Behaviour) {
    t.field("enmy", &DamageManager_Robot::enmy);
    t.field("HP", &DamageManager_Robot::HP);
    t.op("ApplyDamage", static_cast<void (DamageManager_Robot::*)(int)>(&DamageManager_Robot::ApplyDamage));
    t.op("ApplyDamage", static_cast<void (DamageManager_Robot::*)(ms::DamageRecord)>(&DamageManager_Robot::ApplyDamage));
}

void DamageManager_Robot::awake() { objPool = getComponent<ms::ObjectPool>(); }

void DamageManager_Robot::ApplyDamage(ms::DamageRecord damage) {
    HP = damage.Damage;
    if (enmy) enmy->ReduceEnemyHealth(static_cast<float>(damage.Damage));
}

void DamageManager_Robot::ApplyDamage(int damage) {
    if (HP >= 0) HP -= damage;
}
