#pragma once
// A spawn point: `spawnTime` after it is switched on it creates one enemy of the kind its flags
// name (or a random robot kind) at its own position and facing. A kill-base point spawns once,
// on its first active frame.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

class GameManager;

class EnemyInstantiatePosition : public ms::Behaviour {
public:
    bool isKillBaseEnabler = false;
    float spawnTime = 0;
    bool Robotshooter = false, Robotmissile = false, RobotFlamethrower = false, isBossRobot = false;
    bool Shootingcars = false, Flyingcars = false;
    bool isRandom = false;
    ms::Ref<GameManager> GM;
    bool isOnce = false;

    // The enemy identifier the flags pick, or -1 when none is set.
    int flaggedKind() const;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    ms::Routine spawnAfterWait();
    std::shared_ptr<ms::Template> enemyTemplate;
};
