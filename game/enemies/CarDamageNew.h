/*
 * Keeps the health and the templates spawned when ReduceEnemyHealth uses it up.
 */
#pragma once
// Health of a vehicle without a display.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class CarDamageNew : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> destroyedCar;
    float health = 40;
    std::shared_ptr<ms::Template> blast;
    int destroyPoints = 0;
    // Once set, no further reward is paid.
    bool dead = false;

    void ReduceEnemyHealth(float damage);
};
