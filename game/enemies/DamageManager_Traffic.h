#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on a traffic vehicle's health.
#include "game/enemies/DamageForwarder.h"

class CarDamageNew;

extern template class DamageForwarder<CarDamageNew>;
extern template class DamageForwarderWithBareHits<CarDamageNew>;

class DamageManager_Traffic : public DamageForwarderWithBareHits<CarDamageNew> {};
