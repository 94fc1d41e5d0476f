#pragma once
// Weapon-kit hits on the player: a fixed 3 health, whatever the record says.
#include "engine/core/Behaviour.h"
#include "engine/kits/DamageRecord.h"

class DamageManager_Player : public ms::Behaviour {
public:
    void ApplyDamage(ms::DamageRecord damage);
};
