/*
 * Supplies the instantiations the header declares extern, and registers the robot adapter's fields
 * and operations.
 */
#include "game/enemies/DamageManager_Robot.h"

#include "game/enemies/EnemyFireGroundedRobot.h"

template class DamageForwarder<EnemyFireGroundedRobot>;
template class DamageForwarderWithBareHits<EnemyFireGroundedRobot>;

MS_REFLECT(DamageManager_Robot, ms::Behaviour) { reflectDamageForwarder(t); }
