#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerLevelTypes() {
    MS_REGISTER(CollectPoint);
    MS_REGISTER(CurrentLevelHideandSeek);
    MS_REGISTER(DonutCollision);
    MS_REGISTER(Eventcontroller);
    MS_REGISTER(GameManager);
    MS_REGISTER(LevelStatistics);
    MS_REGISTER(LevelStats);
    MS_REGISTER(LevelTriggers);
    MS_REGISTER(PlayerHealhSlider);
    MS_REGISTER(ShakeObject);
    MS_REGISTER(Timer);
    MS_REGISTER(TimerUI);
    MS_REGISTER(UIManager);
    MS_REGISTER(hidetimer);
    MS_REGISTER(timehandler);
    MS_REGISTER(pause);
}
