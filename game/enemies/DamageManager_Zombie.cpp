/*
 * Instantiates the record-only forwarder for ZombieAI and registers the adapter.
 */
#include "game/enemies/DamageManager_Zombie.h"

#include "game/enemies/ZombieAI.h"

template class DamageForwarder<ZombieAI>;

MS_REFLECT(DamageManager_Zombie, ms::Behaviour) { reflectDamageForwarder(t); }
