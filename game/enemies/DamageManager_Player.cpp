/*
 * Registers ApplyDamage and turns each record into the same loss through combat::hurtPlayer.
 */
#include "game/enemies/DamageManager_Player.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(DamageManager_Player, ms::Behaviour) { t.op("ApplyDamage", &DamageManager_Player::ApplyDamage); }

void DamageManager_Player::ApplyDamage(ms::DamageRecord) { combat::hurtPlayer(3); }
