/*
 * Puts a preset value on a slider at start and later values on request.
 */
#pragma once
// Health shown on a slider.
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"

class PlayerHealhSlider : public ms::Behaviour {
public:
    float healthValue = 0;
    ms::Ref<ms::Slider> healthSlider;

    void SetHealth(float health);

protected:
    void start() override;
};
