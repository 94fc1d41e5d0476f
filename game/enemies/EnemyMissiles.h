#pragma once
// The missiles enemy cars and tanks launch. Each flies straight on from its launch pose (one
// impulse of `Speed` along its forward direction, so its speed is Speed / mass) and takes health
// from the player it touches.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

// Hurts once while it overlaps the player; leaving the player without a hit still spends it.
class EnemyMissileObject : public ms::Behaviour {
public:
    float Lifetime = 3;
    float Speed = 33;
    std::shared_ptr<ms::Template> HitParticles;
    bool once = false;

    void onTriggerEnter(ms::Collider* other) override;
    void onTriggerStay(ms::Collider* other) override;
    void onTriggerExit(ms::Collider* other) override;

protected:
    void onEnable() override;

private:
    void hit(ms::GameObject& player, bool hurt);
    bool launched_ = false;
};

// Explodes on the player's body, fizzles on its head, and flies through anything else.
class EnemyMissileObject_1 : public ms::Behaviour {
public:
    float Lifetime = 2;
    float Speed = 33;
    std::shared_ptr<ms::Template> blast;

    void delaydestroy();
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void onEnable() override;

private:
    bool launched_ = false;
    bool spent_ = false;
};

// A rocket that hits by physical collision with anything.
class EnemyMissileMover : public ms::Behaviour {
public:
    int Lifetime = 0;
    float Speed = 80;
    float damage = 10;
    std::shared_ptr<ms::Template> collisionEffect;

    void onCollisionEnter(const ms::Collision& c) override;

protected:
    void onEnable() override;

private:
    bool launched_ = false;
    bool spent_ = false;
};
