#pragma once
// The player's missile: a fixed 1000 to enemy robots, `damage` to cars, tanks and the player.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class MissileMover : public ms::Behaviour {
public:
    int Lifetime = 0;
    float Speed = 80;
    float damage = 10;
    std::shared_ptr<ms::Template> collisionEffect;

    void onCollisionEnter(const ms::Collision& c) override;
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void onEnable() override;

private:
    // Steps shared by both contact kinds; true when a tag matched.
    bool hitRobotsCarsTanks(ms::GameObject& other, bool pushTank);
    void explodeAndRemove();
    bool launched_ = false;
};
