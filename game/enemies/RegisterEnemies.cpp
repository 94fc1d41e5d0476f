#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerEnemiesTypes() {
    MS_REGISTER(CarDamage);
    MS_REGISTER(CarDamageAi);
    MS_REGISTER(CarDamageNew);
    MS_REGISTER(CiviliansAI);
    MS_REGISTER(DamageManager_Car);
    MS_REGISTER(DamageManager_Dragon);
    MS_REGISTER(DamageManager_EnemyAi);
    MS_REGISTER(DamageManager_Player);
    MS_REGISTER(DamageManager_Robot);
    MS_REGISTER(DamageManager_Traffic);
    MS_REGISTER(DamageManager_Turret);
    MS_REGISTER(DamageManager_Vehicle);
    MS_REGISTER(DragonArtificialIntelligence);
    MS_REGISTER(EnemyBullet);
    MS_REGISTER(EnemyCarAI);
    MS_REGISTER(EnemyFireGrounded);
    MS_REGISTER(EnemyFireGroundedRobot);
    MS_REGISTER(EnemyRobotMover);
    MS_REGISTER(RobotWayPoints);
    MS_REGISTER(EnemyRobotShooter);
    MS_REGISTER(EnemyTank);
    MS_REGISTER(MuscleCarHealthFunctionality);
    MS_REGISTER(SpawnLocation);
    MS_REGISTER(TurretFireGrounded);
    MS_REGISTER(TurretGunner);
    MS_REGISTER(ZombieAI);
}
