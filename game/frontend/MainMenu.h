/*
 * Declares a menu behaviour whose button methods are reached through reflection, while the
 * protected hooks prepare the scene and feed the loading bar.
 */
#pragma once
// The "MainMenu" scene: play (with its loading bar), and the two store links.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

class MainMenu : public ms::Behaviour {
public:
    ms::Ref<ms::Animator> play_Button_Anim;
    ms::Ref<ms::GameObject> LoadingDailog;
    ms::Ref<ms::Image> loadingSlider;
    std::shared_ptr<ms::AudioClip> startBtnSound;
    // Null until PlayButton starts a load; update uses that to tell whether there is progress to
    // show.
    std::shared_ptr<ms::AsyncOperation> asyncLevelLoad;
    ms::Ref<ms::AudioSource> myAudio;
    std::string developerPage = "https://play.google.com/store/apps/developer?id=Mechshift+Games";
    std::string storePage = "https://play.google.com/store/apps/details?id=com.mechshift.game";

    void PlayButton();
    void MoreGamesButton();
    void RateUsButton();

protected:
    void onEnable() override;
    void update() override;

private:
    ms::Routine loadAsync(std::string scene);
    // Limits the setup in onEnable to the first enable.
    bool once_ = false;
};
