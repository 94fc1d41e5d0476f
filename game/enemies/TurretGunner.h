#pragma once
// Aims a turret at the player's current form and fires its weapon-kit launcher while the player
// is in range. Hits on the player arrive through DamageManager_Player; the turret's health is
// TurretFireGrounded.
#include "engine/core/Behaviour.h"

namespace ms {
class ProjectileLauncher;
}
class TurretFireGrounded;

class TurretGunner : public ms::Behaviour {
public:
    ms::Ref<ms::ProjectileLauncher> launcher;
    ms::Ref<ms::Transform> head;  // the part that turns; the turret's own transform when unset
    float range = 40;             // metres
    float fireRate = 1.5f;        // seconds between shots
    float turnSpeed = 120;        // degrees per second about the vertical axis
    float aimTolerance = 10;      // fires only when facing the player within this many degrees
    bool inRange = false;

protected:
    void update() override;

private:
    float nextFireTime_ = 0;
};
