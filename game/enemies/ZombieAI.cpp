/*
 * Sends a zombie after the player when near, makes it attack on contact, and ends it when its
 * health is gone. isInRange links the physics callbacks to update: touching the player clears it
 * and halts the chase logic, and parting sets it again. `dead` blocks both chase and attack while
 * the body waits for removal.
 */
#include "game/enemies/ZombieAI.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/SpawnLocation.h"
#include "game/level/Combat.h"

ms::Ref<ZombieAI> ZombieAI::instance;

MS_REFLECT(ZombieAI, ms::Behaviour) {
    t.field("enemyHealth", &ZombieAI::enemyHealth);
    t.field("bloodeffect", &ZombieAI::bloodeffect);
    t.field("anim", &ZombieAI::anim);
    t.field("destroyPoints", &ZombieAI::destroyPoints);
    t.field("dead", &ZombieAI::dead);
    t.field("agent", &ZombieAI::agent);
    t.field("target", &ZombieAI::target);
    t.field("maxRange", &ZombieAI::maxRange);
    t.field("playerPos", &ZombieAI::playerPos);
    t.field("isInRange", &ZombieAI::isInRange);
    t.field("continousAttack", &ZombieAI::continousAttack);
    t.op("ReduceEnemyHealth", &ZombieAI::ReduceEnemyHealth);
}

void ZombieAI::onEnable() {
    // Set before the guard, so enabling a zombie again makes it the instance once more.
    instance = this;
    if (enabledOnce_) return;
    enabledOnce_ = true;
    agent = getComponent<ms::NavAgent>();
    anim = getComponent<ms::Animator>();
}

void ZombieAI::ReduceEnemyHealth(float damage) {
    enemyHealth -= damage;
    // Tested after the damage is taken off, so a lethal hit skips the blood and goes to Death
    // below.
    if (enemyHealth >= 1 && enemyHealth <= 5000) {
        if (ms::Transform* at = transform()->child(2)) combat::spawn(bloodeffect, at->position(), at->rotation(), 2.0f);
        if (anim) anim->setTrigger("Hit");
        return;
    }
    // Between 0 and 1 (or above 5000) a hit shows nothing.
    if (enemyHealth <= 0 && !dead) {
        dead = true;
        combat::reward(destroyPoints, spawnIndexOf(*gameObject()));
        if (anim) anim->setTrigger("Death");
        combat::removeMinimapMarker(*gameObject());
        // The body stays for three seconds after the Death trigger; `dead` keeps hits in that time
        // from paying again.
        ms::destroy(gameObject(), 3.0f);
    }
}

void ZombieAI::update() {
    ms::GameObject* player = combat::activePlayer();
    if (!player) return;
    target = player->transform();
    playerPos = target->position() - transform()->position();
    // While it touches the player (isInRange false) it stands and attacks instead.
    if (glm::dot(playerPos, playerPos) < maxRange && isInRange && !dead) {
        if (anim) anim->setBool("Walk", true);
        if (agent && agent->isOnNavMesh()) agent->setDestination(target->position());
    } else if (!continousAttack && !dead) {
        // Reached when the player is too far away or being touched; with continousAttack set, Walk
        // keeps its value.
        if (anim) anim->setBool("Walk", false);
    }
}

void ZombieAI::onCollisionEnter(const ms::Collision& c) {
    if (!c.collider || !c.collider->gameObject()->compareTag("Player")) return;
    isInRange = false;
    if (anim) anim->setBool("Walk", false);
    if (!dead && anim) anim->setTrigger("Attack");
}

// Parting from the player lets update chase again, provided the distance test also passes.
void ZombieAI::onCollisionExit(const ms::Collision& c) {
    if (!c.collider || !c.collider->gameObject()->compareTag("Player")) return;
    isInRange = true;
    if (anim) anim->setBool("Walk", true);
}
