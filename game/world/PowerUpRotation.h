#pragma once
// A spinning health pickup: the player touching it gains one stored health pack.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class PowerUpRotation : public ms::Behaviour {
public:
    float rotationSpeed = 99;  // degrees per second about its own Z axis
    std::shared_ptr<ms::Template> pickupparticle;
    bool pickup = false;  // taken: a second collider of the player in the same step gets nothing

    void SetRotationSpeed(float speed);
    void onTriggerEnter(ms::Collider* other) override;

protected:
    void update() override;
};
