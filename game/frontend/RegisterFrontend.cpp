/*
 * Registers the menu and settings behaviours with the reflection system in one call. Classes such
 * as AudioOnOff and LevelSelection describe their fields and operations with MS_REFLECT beside
 * their own code; the list here names the types themselves.
 */
#include "game/GameTypes.h"

#include "engine/reflect/Reflect.h"

void registerFrontendTypes() {
    // The macro takes the class itself, so a class that is renamed or removed must be changed here
    // too.
    MS_REGISTER(AdsManager);
    MS_REGISTER(VehicleSelection);
    MS_REGISTER(Animationsoundcntroller);
    MS_REGISTER(AudioOnOff);
    MS_REGISTER(DonotDestroy);
    MS_REGISTER(ExitScreen);
    MS_REGISTER(IgnoreAudioListener);
    MS_REGISTER(LevelSelection);
    MS_REGISTER(LevelSelectionCustom);
    MS_REGISTER(LoadingScene);
    MS_REGISTER(MainMenu);
    MS_REGISTER(MianmenuUimanager);
    MS_REGISTER(Music_Controller);
    MS_REGISTER(OverRideAudioListener);
    MS_REGISTER(PanelSwitch);
    MS_REGISTER(QualitySetting);
    MS_REGISTER(SceneSelection);
    MS_REGISTER(ScrollerHandler);
    MS_REGISTER(SfxCheck);
    MS_REGISTER(Splash);
    MS_REGISTER(StartNextScene);
    MS_REGISTER(UIManagerCustom);
    MS_REGISTER(loading2);
    MS_REGISTER(menuSettingManagerScript);
    MS_REGISTER(musicVolumeAdjustScript);
    MS_REGISTER(soundclick);
    MS_REGISTER(FighterChoice);
    MS_REGISTER(DailyRewardGrant);
    MS_REGISTER(RewardedCashScreenScript);
    MS_REGISTER(Rewardevideocall);
    MS_REGISTER(RewardedVideoOffer);
    MS_REGISTER(PlayedRobotLabel);
}
