#pragma once
// The kick ball: throws vehicles and hurts robots and turrets it touches.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class KickEffect : public ms::Behaviour {
public:
    std::shared_ptr<ms::Template> effect;

    // The vehicle damage lands a second after the kick, on the vehicle kicked last.
    void Damage();
    void EnemyDamage();

    void onTriggerEnter(ms::Collider* other) override;

private:
    ms::Ref<ms::Behaviour> col;       // the vehicle's health
    ms::Ref<ms::Behaviour> enemycol;  // the robot's
};
