#pragma once
// The robot's gun bullet: flies off with one impulse and hurts the first enemy robot, turret or
// zombie it touches.
#include "engine/core/Behaviour.h"

class PlayerBulletMover : public ms::Behaviour {
public:
    float Lifetime = 0;
    float Speed = 80;
    float damage = 10;

    void onCollisionEnter(const ms::Collision& c) override;
    void onParticleCollision(ms::GameObject* other) override;

protected:
    void onEnable() override;

private:
    bool launched_ = false;
};
