/*
 * Waits, then places one enemy where the point stands. An ordinary point starts spawnAfterWait on
 * each enabling, a kill-base point from its first update. The routine then asks the GameManager
 * for a template by number, either drawn at random or picked by flaggedKind.
 */
#include "game/enemies/EnemyInstantiatePosition.h"

#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"
#include "game/level/GameManager.h"

MS_REFLECT(EnemyInstantiatePosition, ms::Behaviour) {
    using E = EnemyInstantiatePosition;
    t.field("isKillBaseEnabler", &E::isKillBaseEnabler);
    t.field("spawnTime", &E::spawnTime);
    t.field("Robotshooter", &E::Robotshooter);
    t.field("Robotmissile", &E::Robotmissile);
    t.field("RobotFlamethrower", &E::RobotFlamethrower);
    t.field("isBossRobot", &E::isBossRobot);
    t.field("Shootingcars", &E::Shootingcars);
    t.field("Flyingcars", &E::Flyingcars);
    t.field("isRandom", &E::isRandom);
    t.field("GM", &E::GM);
    t.field("isOnce", &E::isOnce);
}

void EnemyInstantiatePosition::awake() {
    if (!GM) GM = ms::engine().findObjectOfType<GameManager>();
}

void EnemyInstantiatePosition::onEnable() {
    if (!isKillBaseEnabler) startRoutine(spawnAfterWait());
}

void EnemyInstantiatePosition::update() {
    if (isKillBaseEnabler && !isOnce) {
        startRoutine(spawnAfterWait());
        // Enabling does not reset isOnce, so a kill-base point switched off and on again spawns
        // nothing more.
        isOnce = true;
    }
}

int EnemyInstantiatePosition::flaggedKind() const {
    // The boss comes last: a point flagged for another kind as well spawns that kind.
    if (Robotshooter) return 0;
    if (Robotmissile) return 1;
    if (RobotFlamethrower) return 2;
    // The identifiers do not follow the order of the tests: Shootingcars with isBossRobot returns
    // 4, not 3.
    if (Shootingcars) return 4;
    if (Flyingcars) return 5;
    if (isBossRobot) return 3;
    return -1;
}

ms::Routine EnemyInstantiatePosition::spawnAfterWait() {
    co_await ms::seconds(spawnTime);
    // Falling back to the instance after the wait lets a manager that was not found in awake still
    // serve.
    GameManager* gm = GM ? GM.get() : GameManager::instance.get();
    if (!gm) co_return;
    std::shared_ptr<ms::Template> chosen;
    // The draw stops short of 4, giving 0 to 3 with the boss included; 4 and 5 are the cars.
    if (isRandom) {
        // Random points choose among the robots only, never the cars.
        chosen = gm->GetEnemyWithID(ms::engine().random().range(0, 4));
    } else {
        int kind = flaggedKind();
        if (kind < 0) co_return;
        enemyTemplate = gm->GetEnemyWithID(kind);
        chosen = enemyTemplate;
    }
    combat::spawn(chosen, transform()->position(), transform()->rotation());
}
