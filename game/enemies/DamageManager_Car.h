#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on an enemy AI car's health.
#include "game/enemies/DamageForwarder.h"

class CarDamageAi;

extern template class DamageForwarder<CarDamageAi>;
extern template class DamageForwarderWithBareHits<CarDamageAi>;

class DamageManager_Car : public DamageForwarderWithBareHits<CarDamageAi> {};
