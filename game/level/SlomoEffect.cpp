/*
 * Describes a behaviour that adds no fields or operations of its own.
 */
#include "game/level/SlomoEffect.h"

#include "engine/reflect/Reflect.h"

MS_REFLECT(SlomoEffect, ms::Behaviour) {}
