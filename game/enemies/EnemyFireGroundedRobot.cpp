/*
 * Takes hits for a robot-like enemy and carries out its death. ReduceEnemyHealth lowers
 * enemyHealth, redraws the bar and, at zero or below, goes on to the blasts, kill report, coins
 * and wreck. It reaches the enemy's other parts through eRS: isTarget there decides whether a hit
 * counts, and the mover and agent found there are switched off at death.
 */
#include "game/enemies/EnemyFireGroundedRobot.h"

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyRobotMover.h"
#include "game/enemies/EnemyRobotShooter.h"
#include "game/level/Combat.h"

MS_REFLECT(EnemyFireGroundedRobot, ms::Behaviour) {
    t.field("destroyedEnemy", &EnemyFireGroundedRobot::destroyedEnemy);
    t.field("enemyHealth", &EnemyFireGroundedRobot::enemyHealth);
    t.field("temphealth", &EnemyFireGroundedRobot::temphealth);
    t.field("mainCanvas", &EnemyFireGroundedRobot::mainCanvas);
    t.field("healthbar", &EnemyFireGroundedRobot::healthbar);
    t.field("blast", &EnemyFireGroundedRobot::blast);
    t.field("dead", &EnemyFireGroundedRobot::dead);
    t.field("eRS", &EnemyFireGroundedRobot::eRS);
    t.field("Robot", &EnemyFireGroundedRobot::Robot);
    t.field("Car", &EnemyFireGroundedRobot::Car);
    t.field("Flying", &EnemyFireGroundedRobot::Flying);
    t.field("Boss", &EnemyFireGroundedRobot::Boss);
    t.field("Ship", &EnemyFireGroundedRobot::Ship);
    t.field("normalrobot", &EnemyFireGroundedRobot::normalrobot);
    t.field("eliterobot", &EnemyFireGroundedRobot::eliterobot);
    t.field("bossrobot", &EnemyFireGroundedRobot::bossrobot);
    t.op("ReduceEnemyHealth", &EnemyFireGroundedRobot::ReduceEnemyHealth);
    t.op("MyUpdate", &EnemyFireGroundedRobot::MyUpdate);
}

void EnemyFireGroundedRobot::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    // Remembers full health as the bar's divisor. Taking it again on a later enabling would make a
    // damaged robot look whole.
    temphealth = enemyHealth;
}

void EnemyFireGroundedRobot::setFill() {
    // A robot set up with no health has nothing to show; keep the bar empty rather than NaN.
    if (healthbar) healthbar->setFillAmount(temphealth > 0 ? enemyHealth / temphealth : 0.0f);
}

void EnemyFireGroundedRobot::MyUpdate() { setFill(); }

void EnemyFireGroundedRobot::ReduceEnemyHealth(float damage) {
    // A robot cannot be hurt until it has found the player.
    if (!eRS || !eRS->isTarget) return;
    enemyHealth -= damage;
    setFill();
    if (enemyHealth > 0) return;

    ms::Vec3 p = transform()->position();
    static const float kRaise[3] = {2.0f, 1.5f, 3.0f};
    // Up to three blasts go off, 2, 1.5 and 3 units above the robot's position; a shorter list
    // gives fewer.
    for (size_t i = 0; i < 3 && i < blast.size(); ++i) combat::spawn(blast[i], p + ms::Vec3(0, kRaise[i], 0));
    if (dead) return;

    // At most one marker is shown, and the first flag wins: normalrobot together with bossrobot
    // reports 0.
    if (normalrobot) combat::showKillMarker(0);
    else if (eliterobot) combat::showKillMarker(1);
    else if (bossrobot) combat::showKillMarker(2);
    combat::shakeCamera(0.3f, 0.3f);
    combat::countKill();
    // The flags add up rather than exclude each other: Robot with Boss pays 50 + 300 = 350, and
    // with none set nothing is paid.
    int coins = (Robot ? 50 : 0) + (Car ? 75 : 0) + (Flying ? 100 : 0) + (Boss ? 300 : 0) + (Ship ? 150 : 0);
    if (coins) combat::payCoins(coins);
    combat::voiceCue();

    if (mainCanvas) mainCanvas->setActive(false);
    transform()->setParent(nullptr);
    combat::removeMinimapMarker(*gameObject());

    // The test at the top has already ruled out a null eRS, so only the mover needs checking.
    if (EnemyRobotMover* mover = eRS->eRM.get()) {
        if (mover->animator) {
            mover->animator->setBool("Shoot", false);
            mover->animator->setTrigger("Dead");
        }
        mover->setEnabled(false);
    }
    if (eRS->agent) eRS->agent->setEnabled(false);
    setEnabled(false);

    dead = true;
    combat::spawn(destroyedEnemy, p, transform()->rotation());
    ms::destroy(gameObject());
}

// This removal bypasses ReduceEnemyHealth, so it brings no coins, kill count, blasts or wreck.
void EnemyFireGroundedRobot::onTriggerEnter(ms::Collider* other) {
    if (other && other->gameObject()->compareTag("alldestroy")) ms::destroy(gameObject());
}
