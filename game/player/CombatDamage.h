#pragma once
// A melee volume: hits enemies at most once a second, traffic, tanks and civilians every time.
#include "engine/core/Behaviour.h"

class CombatDamage : public ms::Behaviour {
public:
    float damage = 0;
    void DelayHit();

    void onTriggerEnter(ms::Collider* other) override;
    void onCollisionEnter(const ms::Collision& c) override;

private:
    bool hit = false;
};
