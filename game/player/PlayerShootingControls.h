#pragma once
// The robot form's combat controls. Here only the health-gain pose; the guns and powers build on
// this class.
#include "engine/core/Behaviour.h"

class PlayerShootingControls : public ms::Behaviour {
public:
    // The pose for a used health potion: power layer on, bool "health".
    void healthgainanimation();
};
