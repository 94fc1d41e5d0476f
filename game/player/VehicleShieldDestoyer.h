#pragma once
// The vehicle shield: 1000 to robots, turrets and vehicles (not enemy AI cars).
#include "engine/core/Behaviour.h"

class VehicleShieldDestoyer : public ms::Behaviour {
public:
    void onTriggerEnter(ms::Collider* other) override;

private:
    float damage = 1000;
};
