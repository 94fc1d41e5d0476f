#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on a traffic vehicle's health.
#include "engine/core/Behaviour.h"
#include "engine/services/DamageRecord.h"
#include "engine/services/ObjectPool.h"

class CarDamageNew;

class DamageManager_Traffic : public ms::Behaviour {
public:
    ms::Ref<CarDamageNew> enmy;
    int HP = 0;
    ms::Ref<ms::ObjectPool> objPool;  // the weapon kit's pool on this object

    void ApplyDamage(ms::DamageRecord damage);
    // A bare amount only lowers HP (while it is not negative); it reaches no health.
    void ApplyDamage(int damage);

protected:
    void awake() override;
};
