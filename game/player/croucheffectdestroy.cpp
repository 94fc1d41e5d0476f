/*
 * Lets its object be removed by name, through a reflected op.
 */
#include "game/player/croucheffectdestroy.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"

MS_REFLECT(croucheffectdestroy, ms::Behaviour) { t.op("Destroy", &croucheffectdestroy::Destroy); }

void croucheffectdestroy::Destroy() { ms::destroy(gameObject()); }
