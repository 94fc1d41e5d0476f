/*
 * Fires from the first spawn point and frees objects tagged "streetpool" on collision.
 */
#include "game/player/FormulaCollide.h"

#include "engine/physics/RigidBody.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(FormulaCollide, ms::Behaviour) {
    t.field("player_Bullet", &FormulaCollide::player_Bullet);
    t.field("bullets_spawnPoints", &FormulaCollide::bullets_spawnPoints);
    t.op("FireBullet", &FormulaCollide::FireBullet);
}

void FormulaCollide::FireBullet(bool) {
    // The list must be tested for being empty before entry 0 is read; an unset entry also means no
    // shot.
    if (bullets_spawnPoints.empty() || !bullets_spawnPoints[0]) return;
    ms::Transform* m = bullets_spawnPoints[0].get();
    combat::spawn(player_Bullet, m->position(), m->rotation());
}

void FormulaCollide::onCollisionEnter(const ms::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("streetpool")) return;
    // A kinematic body ignores forces and gravity; clearing the flag hands it to the physics.
    if (auto* rb = c.gameObject->getComponent<ms::RigidBody>()) rb->isKinematic = false;
}
