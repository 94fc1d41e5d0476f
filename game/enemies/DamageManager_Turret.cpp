/*
 * Instantiates both forwarder layers against the complete TurretFireGrounded and registers the
 * turret adapter.
 */
#include "game/enemies/DamageManager_Turret.h"

#include "game/enemies/TurretFireGrounded.h"

template class DamageForwarder<TurretFireGrounded>;
template class DamageForwarderWithBareHits<TurretFireGrounded>;

MS_REFLECT(DamageManager_Turret, ms::Behaviour) { reflectDamageForwarder(t); }
