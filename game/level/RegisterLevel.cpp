/*
 * Hands the level's types to the engine's registration macro in one function. Beside the
 * behaviours, the list holds the enum SineAxis and the record SineMovement, which the fields of
 * SmoothSineMovement are built from.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

// This list is separate from the MS_REFLECT, MS_ENUM and MS_RECORD blocks that describe fields and
// operations, so renaming a type means changing both places.
void registerLevelTypes() {
    MS_REGISTER(CollectPoint);
    MS_REGISTER(CurrentLevelHideandSeek);
    MS_REGISTER(DonutCollision);
    MS_REGISTER(Eventcontroller);
    MS_REGISTER(GameManager);
    MS_REGISTER(LevelStatistics);
    MS_REGISTER(LevelStats);
    MS_REGISTER(LevelTriggers);
    MS_REGISTER(LoadingProgress);
    MS_REGISTER(LossReason);
    MS_REGISTER(PlayerHealhSlider);
    MS_REGISTER(ShakeObject);
    MS_REGISTER(Timer);
    MS_REGISTER(TimerUI);
    MS_REGISTER(UIManager);
    MS_REGISTER(hidetimer);
    MS_REGISTER(timehandler);
    MS_REGISTER(pause);
    MS_REGISTER(AlertMessages);
    MS_REGISTER(CameraController);
    MS_REGISTER(CameraHolder);
    MS_REGISTER(CameraSideScriptAndExpansion);
    MS_REGISTER(ExpansionMode);
    MS_REGISTER(ExpansionState);
    MS_REGISTER(GiftCollect);
    MS_REGISTER(LevelCompletedEffects);
    MS_REGISTER(LevelcompleteReward);
    MS_REGISTER(OrbitcameraRotation);
    MS_REGISTER(PromptMessage);
    MS_REGISTER(ScreenEdge);
    MS_REGISTER(SineAxis);
    MS_REGISTER(SineMovement);
    MS_REGISTER(SlomoEffect);
    MS_REGISTER(SmoothSineMovement);
    MS_REGISTER(TotalKilledImages);
    MS_REGISTER(UserMessages);
    MS_REGISTER(hidecoineffect);
    MS_REGISTER(hideinfopanel);
    MS_REGISTER(pickup);
    MS_REGISTER(ArenaManager);
}
