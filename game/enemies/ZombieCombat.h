#pragma once
// A zombie's attack volume (a hand, say): takes `damage` from the player at each touch.
#include "engine/core/Behaviour.h"

class ZombieCombat : public ms::Behaviour {
public:
    float damage = 0;

    void onTriggerEnter(ms::Collider* other) override;
};
