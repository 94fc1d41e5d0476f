#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on an armed enemy car's health.
#include "engine/core/Behaviour.h"
#include "engine/services/DamageRecord.h"
#include "engine/services/ObjectPool.h"

class MuscleCarHealthFunctionality;

class DamageManager_EnemyAi : public ms::Behaviour {
public:
    ms::Ref<MuscleCarHealthFunctionality> enmy;
    int HP = 0;
    ms::Ref<ms::ObjectPool> objPool;  // the weapon kit's pool on this object

    void ApplyDamage(ms::DamageRecord damage);

protected:
    void awake() override;
};
