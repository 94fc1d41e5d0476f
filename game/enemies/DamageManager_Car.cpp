/*
 * Instantiates both forwarder layers where CarDamageAi is complete, and registers the adapter.
 */
#include "game/enemies/DamageManager_Car.h"

#include "game/enemies/CarDamageAi.h"

template class DamageForwarder<CarDamageAi>;
template class DamageForwarderWithBareHits<CarDamageAi>;

MS_REFLECT(DamageManager_Car, ms::Behaviour) { reflectDamageForwarder(t); }
