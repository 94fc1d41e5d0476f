#pragma once
// A player projectile moved by its template's own physics; hurts enemy robots it touches.
#include "engine/core/Behaviour.h"

class RobotPlayerBulletMover : public ms::Behaviour {
public:
    float damage = 10;
    void onCollisionEnter(const ms::Collision& c) override;
};
