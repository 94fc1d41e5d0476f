/*
 * Registers an empty handler by name, so animation events can find it.
 */
#include "game/level/Eventcontroller.h"

#include "engine/reflect/Reflect.h"

MS_REFLECT(Eventcontroller, ms::Behaviour) { t.op("Dragonwingsup", &Eventcontroller::Dragonwingsup); }
