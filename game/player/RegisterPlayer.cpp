/*
 * Gathers the registration of the player-side behaviour types in one function, so that a single
 * call makes them known to the reflection system. The types come first and
 * PlayerShootingControls::answerTheLevel() last, once PlayerShootingControls itself has been
 * registered.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"
#include "game/player/PlayerShootingControls.h"

void registerPlayerTypes() {
    MS_REGISTER(CombatDamage);
    MS_REGISTER(DestroyBlastEnemies);
    MS_REGISTER(KickEffect);
    MS_REGISTER(LaserDestroyer);
    MS_REGISTER(MissileMover);
    MS_REGISTER(PlayerBulletMover);
    MS_REGISTER(PlayerShootingControls);
    MS_REGISTER(RobotPlayerBulletMover);
    MS_REGISTER(ShieldDestoyer);
    MS_REGISTER(VehicleShieldDestoyer);
    MS_REGISTER(croucheffectdestroy);
    MS_REGISTER(croushingdamage);
    MS_REGISTER(jumpattack);
    MS_REGISTER(ActivateTransform);
    MS_REGISTER(CrocShootingControls);
    MS_REGISTER(FlyingController);
    MS_REGISTER(FlyerFighter);
    MS_REGISTER(FormulaCollide);
    MS_REGISTER(HeightCollosionDetection);
    MS_REGISTER(PantherController);
    MS_REGISTER(Pantherpunch);
    MS_REGISTER(PlayerCarController);
    MS_REGISTER(PlayerFall);
    MS_REGISTER(RobotToCarTransformationHandler);
    MS_REGISTER(Robot_Landing);
    MS_REGISTER(TransformationTexturing);
    MS_REGISTER(noscontroller);
    MS_REGISTER(weaponswitch);
    // A plain static call, not a registration: it runs each time registerPlayerTypes() does.
    PlayerShootingControls::answerTheLevel();
}
