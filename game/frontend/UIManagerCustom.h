/*
 * Declares the menu manager whose public methods are the operations its buttons call. The panels
 * are plain object references that the methods show and hide, and the private click() gives them a
 * common sound. The static instance gives other code access to the manager.
 */
#pragma once
// The second-generation menu: main menu, mode, weapon and level panels, the exit dialog and the
// rewarded-video panels, leading into the arena.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

// A declaration is enough for the reference below; the source file includes the full type.
class playerPreferenceManagerScript;

class UIManagerCustom : public ms::Behaviour {
public:
    static ms::Ref<UIManagerCustom> instance;

    std::shared_ptr<ms::AudioClip> ClickSound;
    ms::Ref<ms::GameObject> mainMenu, WeaponSelection, ModeSelection, levelSelection;
    ms::Ref<ms::GameObject> exitGameDialague;
    ms::Ref<playerPreferenceManagerScript> PlayerprefManager;
    ms::Ref<ms::GameObject> watchvideo, Rewarded_VideoPanel, Succesfully_Watched;
    ms::Ref<ms::GameObject> touchControlsPanel;
    ms::Ref<ms::GameObject> rewardedVideo;
    int next = 0;
    bool settng = true;
    std::string developerPage = "https://play.google.com/store/apps/developer?id=Mechshift+Games";
    std::string storePage = "https://play.google.com/store/apps/details?id=com.mechshift.game";
    std::string privacyPolicyPage;

    void MainMenu();
    void LevelSelection();
    void PlayButton();
    // Inside this class the name means this method, not the VehicleSelection class of the robot
    // panel. Code here that needs the class must write ::VehicleSelection.
    void VehicleSelection();
    void ModeSelecion();
    void LevelBack();
    void BackToMain();
    void VehicleBack();
    void ExitGame();
    void ExitYes();
    void ExitNo();
    void MoreBtn();
    void RateUs();
    void PrivacyPolicy();
    void ShowRewardedVideoPanel();
    void RewardedPanel();
    void hideRewardedPanel();
    void RewardedVideo();
    void AdsSuccessPanel();

protected:
    void awake() override;
    void onEnable() override;

private:
    void click();
    bool once_ = false;
};
