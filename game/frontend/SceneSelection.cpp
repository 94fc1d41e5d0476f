/*
 * Lets the player buy access to further scenes with coins and earn coins from a video panel. The
 * stored "unlockScenes" value decides which scene buttons respond, and Buttoninteractable rebuilds
 * them from it on first enable and after a purchase. A purchase runs in two steps through
 * ButtonClick: "unlock" checks the balance and opens a dialog, then "yes" takes the price and
 * records the unlock.
 */
#include "game/frontend/SceneSelection.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/MenuCommon.h"
#include "game/progress/playerPreferenceManagerScript.h"

using frontend::hide;
using frontend::show;

ms::Ref<SceneSelection> SceneSelection::instance;

using progress::addCoins;

int SceneSelection::balance() const { return progress::coins(); }

void SceneSelection::awake() { instance = this; }

// The guard makes the setup run once, so later enables leave the buttons as they are.
void SceneSelection::onEnable() {
    if (once_) return;
    once_ = true;
    totalGOld = balance();
    Buttoninteractable();
}

// Switches all buttons off, then on from index 0 up to and including unlockScenes. With a stored 1
// and three buttons, 0 and 1 respond and 2 stays off. The size test keeps a larger stored value
// inside the list.
void SceneSelection::Buttoninteractable() {
    for (auto& b : SceneBtn)
        if (b) b->interactable = false;
    unlockScenes = frontend::store().getInt("unlockScenes", 0);
    ms::debugLog("Scene " + std::to_string(unlockScenes));
    // The price is on show just while the stored value is 0, that is, before the purchase.
    frontend::setShown(pricebutton, unlockScenes == 0);
    for (int i = 0; i <= unlockScenes && i < static_cast<int>(SceneBtn.size()); ++i)
        if (auto& b = SceneBtn[static_cast<size_t>(i)]) b->interactable = true;
}

// Names other than these three do nothing, not even a click sound.
void SceneSelection::ButtonClick(std::string btnName) {
    if (btnName == "unlock") {
        frontend::click(*this, ClickSound);
        UnlockLevelCheck();
    } else if (btnName == "yes") {
        frontend::click(*this, ClickSound);
        DecreaseCoin();
        hide(unlockDialogue);
    } else if (btnName == "no") {
        frontend::click(*this, ClickSound);
        hide(NoUnlockLevelDialogue);
        hide(unlockDialogue);
    }
}

void SceneSelection::UnlockLevelCheck() {
    // Reread here because coins may have changed since onEnable. A balance equal to kPrice is
    // enough to buy.
    totalGOld = balance();
    if (totalGOld < kPrice) {
        show(NoUnlockLevelDialogue);
        hide(unlockDialogue);
    } else {
        show(unlockDialogue);
        hide(NoUnlockLevelDialogue);
    }
}

void SceneSelection::DecreaseCoin() {
    ms::StoreTransaction purchase;  // the scenes and their price are saved together
    // the balance was checked when the confirmation dialog opened
    addCoins(-kPrice);
    frontend::store().setInt("unlockScenes", 1);
    // Runs after the store write, since it reads "unlockScenes" back to open the new button and
    // hide the price.
    Buttoninteractable();
}

void SceneSelection::ShowRewardedVideoPanel() {
    frontend::click(*this, ClickSound);
    show(watchvideo);
}

void SceneSelection::RewardedVideo() {
    frontend::click(*this, ClickSound);
    AdsSuccessPanel();
}

// Leaves totalGOld alone, as UnlockLevelCheck rereads the balance before comparing it with the
// price.
void SceneSelection::AdsSuccessPanel() {
    addCoins(200);
    hide(watchvideo);
}

MS_REFLECT(SceneSelection, ms::Behaviour) {
    using S = SceneSelection;
    t.field("rewardbutton", &S::rewardbutton);
    t.field("Scene1", &S::Scene1);
    t.field("Scene2", &S::Scene2);
    t.field("SceneBtn", &S::SceneBtn);
    t.field("Coin", &S::Coin);
    t.field("unlockScenes", &S::unlockScenes);
    t.field("totalGOld", &S::totalGOld);
    t.field("unlockDialogue", &S::unlockDialogue);
    t.field("NoUnlockLevelDialogue", &S::NoUnlockLevelDialogue);
    t.field("pricebutton", &S::pricebutton);
    t.field("watchvideo", &S::watchvideo);
    t.field("ClickSound", &S::ClickSound);
    t.op("ButtonClick", &S::ButtonClick);
    t.op("UnlockLevelCheck", &S::UnlockLevelCheck);
    t.op("ShowRewardedVideoPanel", &S::ShowRewardedVideoPanel);
    t.op("RewardedVideo", &S::RewardedVideo);
    t.op("AdsSuccessPanel", &S::AdsSuccessPanel);
    t.op("Buttoninteractable", &S::Buttoninteractable);
}
