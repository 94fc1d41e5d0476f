/*
 * Registers the enemy types with the reflection system from a single function, then runs the car
 * AI's hook for the level and hands over to a separate function for the health types.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/enemies/EnemyCarAI.h"
#include "game/enemies/EnemyHealths.h"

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
    MS_REGISTER(DamageManager_Zombie);
    MS_REGISTER(DragonArtificialIntelligence);
    MS_REGISTER(EnemyBullet);
    MS_REGISTER(EnemyCarAI);
    MS_REGISTER(EnemyFireGrounded);
    MS_REGISTER(EnemyFireGroundedRobot);
    MS_REGISTER(EnemyRobotMover);
    // A plain record, not a behaviour; EnemyRobotShooter, registered next, holds one as its
    // wayPoint field.
    MS_REGISTER(RobotWayPoints);
    MS_REGISTER(EnemyRobotShooter);
    MS_REGISTER(EnemyTank);
    MS_REGISTER(MuscleCarHealthFunctionality);
    MS_REGISTER(SpawnLocation);
    MS_REGISTER(TurretFireGrounded);
    MS_REGISTER(TurretGunner);
    MS_REGISTER(ZombieAI);
    MS_REGISTER(DragonControllerFire);
    MS_REGISTER(DrawGizmos);
    MS_REGISTER(EnemyInstantiatePosition);
    MS_REGISTER(EnemyMissileMover);
    MS_REGISTER(EnemyMissileObject);
    MS_REGISTER(EnemyMissileObject_1);
    MS_REGISTER(SpawnEnemy);
    MS_REGISTER(Waypoint);
    MS_REGISTER(ZombieCombat);
    MS_REGISTER(Zombie_Respawn);
    // These last two are ordinary calls, not entries of the list. Placed after it, they run with
    // the types above already registered.
    EnemyCarAI::answerTheLevel();
    registerEnemyHealths();
}
