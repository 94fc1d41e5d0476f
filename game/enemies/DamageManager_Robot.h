#pragma once
// Turns the weapon kit's "ApplyDamage" hits into damage on an enemy robot's health.
#include "game/enemies/DamageForwarder.h"

class EnemyFireGroundedRobot;

extern template class DamageForwarder<EnemyFireGroundedRobot>;
extern template class DamageForwarderWithBareHits<EnemyFireGroundedRobot>;

class DamageManager_Robot : public DamageForwarderWithBareHits<EnemyFireGroundedRobot> {};
