/*
 * Instantiates the record-only forwarder for MuscleCarHealthFunctionality and registers the
 * adapter.
 */
#include "game/enemies/DamageManager_EnemyAi.h"

#include "game/enemies/MuscleCarHealthFunctionality.h"

template class DamageForwarder<MuscleCarHealthFunctionality>;

MS_REFLECT(DamageManager_EnemyAi, ms::Behaviour) { reflectDamageForwarder(t); }
