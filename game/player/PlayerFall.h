#pragma once
// Freezes play when the player has fallen out of the world.
#include "engine/core/Behaviour.h"

class PlayerFall : public ms::Behaviour {
public:
    static constexpr float kFloor = -40;

protected:
    void update() override;
};
