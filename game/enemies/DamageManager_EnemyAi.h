#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on an armed enemy car's health.
#include "game/enemies/DamageForwarder.h"

class MuscleCarHealthFunctionality;

extern template class DamageForwarder<MuscleCarHealthFunctionality>;

class DamageManager_EnemyAi : public DamageForwarder<MuscleCarHealthFunctionality> {};
