#pragma once
// The dragon's fire: takes 5 health from the player at each touch.
#include "engine/core/Behaviour.h"

class DragonControllerFire : public ms::Behaviour {
public:
    void onCollisionEnter(const ms::Collision& c) override;
    void onParticleCollision(ms::GameObject* other) override;

private:
    void touch(ms::GameObject* other);
};
