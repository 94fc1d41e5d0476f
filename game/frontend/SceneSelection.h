/*
 * Declares the panel that sells the extra scenes. Buttons reach it through ButtonClick and the
 * other public operations, while the step that takes the coins stays private behind the "yes"
 * answer.
 */
#pragma once
// The second set of scenes, bought once for 20000 coins, and its free-coins video offer.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class SceneSelection : public ms::Behaviour {
public:
    static ms::Ref<SceneSelection> instance;
    static constexpr int kPrice = 20000;

    ms::Ref<ms::GameObject> rewardbutton, Scene1, Scene2;
    std::vector<ms::Ref<ms::Button>> SceneBtn;
    ms::Ref<ms::Text> Coin;
    // Highest scene button index that is open, reloaded from the store by Buttoninteractable.
    int unlockScenes = 0;
    // Copy of the balance, taken on first enable and again at each unlock check.
    int totalGOld = 0;
    ms::Ref<ms::GameObject> unlockDialogue, NoUnlockLevelDialogue, pricebutton, watchvideo;
    std::shared_ptr<ms::AudioClip> ClickSound;

    void ButtonClick(std::string btnName);
    void UnlockLevelCheck();
    void ShowRewardedVideoPanel();
    void RewardedVideo();
    void AdsSuccessPanel();
    void Buttoninteractable();

protected:
    void awake() override;
    void onEnable() override;

private:
    void DecreaseCoin();
    int balance() const;
    bool once_ = false;
};
