#include "game/enemies/ZombieCombat.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/ZombieAI.h"
#include "game/level/Combat.h"

MS_REFLECT(ZombieCombat, ms::Behaviour) { t.field("damage", &ZombieCombat::damage); }

void ZombieCombat::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    // The game asks the zombie enabled last whether it is dead, not the one this hand belongs to;
    // with that one gone nothing hurts.
    ZombieAI* latest = ZombieAI::instance.get();
    if (latest && !latest->dead) combat::hurtPlayer(damage);
}
