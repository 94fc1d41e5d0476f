/*
 * Its only work is one delayed call, booked when it starts.
 */
#include "game/level/hidetimer.h"

#include "engine/reflect/Reflect.h"

void hidetimer::start() { invoke(&hidetimer::hideSelf, 2.0f); }
void hidetimer::hideSelf() { gameObject()->setActive(false); }

MS_REFLECT(hidetimer, ms::Behaviour) {}
