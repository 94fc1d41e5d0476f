#pragma once
// On the loss screen, which the game shows both when the robot is destroyed and when the clock
// runs out: shows the line that says which of the two happened, hides the other.
#include "engine/core/Behaviour.h"

class LossReason : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> destroyed;  // shown when the player's health reached 0
    ms::Ref<ms::GameObject> timeOver;   // shown when the level ended on its clock

protected:
    void onEnable() override;
};
