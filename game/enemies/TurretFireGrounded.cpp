/*
 * Keeps a turret's health, shows it on the bar, and turns a lethal hit into blasts, score, a wreck
 * and removal. MyUpdate is an ordinary method and not the engine's per-frame hook, so the removal
 * at the end of a level waits for a caller.
 */
#include "game/enemies/TurretFireGrounded.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(TurretFireGrounded, ms::Behaviour) {
    t.field("destroyedEnemy", &TurretFireGrounded::destroyedEnemy);
    t.field("enemyHealth", &TurretFireGrounded::enemyHealth);
    t.field("mainCanvas", &TurretFireGrounded::mainCanvas);
    t.field("healthfiller", &TurretFireGrounded::healthfiller);
    t.field("blast", &TurretFireGrounded::blast);
    t.field("dead", &TurretFireGrounded::dead);
    t.op("ReduceEnemyHealth", &TurretFireGrounded::ReduceEnemyHealth);
    t.op("MyUpdate", &TurretFireGrounded::MyUpdate);
}

void TurretFireGrounded::MyUpdate() {
    // The fill is a fraction, so 75 health gives 0.75.
    if (healthfiller) healthfiller->setFillAmount(enemyHealth / 100.0f);
    if (combat::levelComplete()) ms::destroy(gameObject());
}

void TurretFireGrounded::ReduceEnemyHealth(float damage) {
    enemyHealth -= damage;
    if (healthfiller) healthfiller->setFillAmount(enemyHealth / 100.0f);
    if (enemyHealth > 0) return;

    ms::Vec3 p = transform()->position();
    if (blast.size() > 0) combat::spawn(blast[0], p + ms::Vec3(0, 1, 0));
    if (blast.size() > 1) combat::spawn(blast[1], p + ms::Vec3(0, 2, 0));
    // What follows must happen once: a further lethal hit before the object is gone stops here, so
    // the kill is not counted or paid twice.
    if (dead) return;

    combat::countKill();
    combat::voiceCue();
    combat::payCoins(150);

    if (mainCanvas) mainCanvas->setActive(false);
    transform()->setParent(nullptr);
    dead = true;
    combat::spawn(destroyedEnemy, transform()->position(), transform()->rotation());
    ms::destroy(gameObject());
}
