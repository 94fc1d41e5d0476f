/*
 * Instantiates both forwarder layers for CarDamageNew and registers the traffic adapter.
 */
#include "game/enemies/DamageManager_Traffic.h"

#include "game/enemies/CarDamageNew.h"

template class DamageForwarder<CarDamageNew>;
template class DamageForwarderWithBareHits<CarDamageNew>;

MS_REFLECT(DamageManager_Traffic, ms::Behaviour) { reflectDamageForwarder(t); }
