#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on the vehicle health on its own object.
#include "engine/core/Behaviour.h"
#include "engine/kits/DamageRecord.h"
#include "engine/kits/ObjectPool.h"

class CarDamageNew;

class DamageManager_Vehicle : public ms::Behaviour {
public:
    int HP = 0;
    ms::Ref<ms::ObjectPool> objPool;  // the weapon kit's pool on this object

    void ApplyDamage(ms::DamageRecord damage);
    // A bare amount only lowers HP (while it is not negative); it reaches no health.
    void ApplyDamage(int damage);

protected:
    void awake() override;
};
