#pragma once
// A shield volume: 1000 to every robot, turret and vehicle it touches.
#include "engine/core/Behaviour.h"

class ShieldDestoyer : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;

private:
    float damage = 1000;
};
