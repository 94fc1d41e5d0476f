/*
 * Enters the world behaviours in the engine's type registry, all from one function, which has to
 * run before anything relies on those entries.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

// A behaviour is described by its MS_REFLECT block and entered by a line here, so adding or
// renaming one means changing both places.
void registerWorldTypes() {
    MS_REGISTER(DestroyTimer);
    MS_REGISTER(BattleMusic);
    MS_REGISTER(BossPresence);
    MS_REGISTER(Footsteps);
    MS_REGISTER(ButtonEffect);
    MS_REGISTER(Destroy);
    MS_REGISTER(DestroyParticle);
    MS_REGISTER(EffectsParticleSystemScaler);
    MS_REGISTER(Hide_Minimap_Item);
    // The macro is given the class itself, so each name must match its declaration exactly,
    // including unusual spellings such as HieghtRotation.
    MS_REGISTER(HieghtRotation);
    MS_REGISTER(NewBehaviourScript);
    MS_REGISTER(ObjectSpawner);
    MS_REGISTER(PanelCloseAnimation);
    MS_REGISTER(ParticleCollissionDetection);
    MS_REGISTER(PowerUpRotation);
    MS_REGISTER(Rotation);
    MS_REGISTER(Rotation1);
    MS_REGISTER(RotationX);
    MS_REGISTER(Rotator);
    MS_REGISTER(TireRotation);
    MS_REGISTER(TrafficTargetIndicator);
    MS_REGISTER(WaypointRider);
    MS_REGISTER(blink);
    MS_REGISTER(changepanel);
    MS_REGISTER(collision);
    MS_REGISTER(displayobject);
    MS_REGISTER(jellyeffect);
    MS_REGISTER(jellyeffectsmall);
    MS_REGISTER(ontriggerenter);
    MS_REGISTER(pani);
    MS_REGISTER(touchsmoothslider);
    MS_REGISTER(turnonAnimator);
    MS_REGISTER(WaypointManager);
}
