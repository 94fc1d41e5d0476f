#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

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
}
