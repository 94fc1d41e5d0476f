#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on a turret's health.
#include "game/enemies/DamageForwarder.h"

class TurretFireGrounded;

extern template class DamageForwarder<TurretFireGrounded>;
extern template class DamageForwarderWithBareHits<TurretFireGrounded>;

class DamageManager_Turret : public DamageForwarderWithBareHits<TurretFireGrounded> {};
