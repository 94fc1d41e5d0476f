/*
 * Holds the car's health and the templates spawned as it runs out.
 */
#pragma once
// Health of an enemy car with a health bar.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/ui/Slider.h"

class CarDamageAi : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> destroyedCar;
    float health = 40;
    // Entry 0 spawns 1.5 above the car and entry 1 spawns 3 above; missing entries are skipped.
    std::vector<std::shared_ptr<ms::Template>> blast;
    ms::Ref<ms::Slider> healthSlider;
    bool dead = false;

    void ReduceEnemyHealth(float damage);

protected:
    void update() override;
};
