/*
 * Switches the panels of the menu by showing one and hiding its neighbours. The first enable
 * chooses the opening panel from the stored "Next" value; after that, button operations make the
 * changes, most with a click sound. No state variable records the current panel, so each method
 * must itself hide whatever could be open before it. Exit and video panels are laid over the rest
 * and leave the main panels as they are.
 */
#include "game/frontend/UIManagerCustom.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/MenuCommon.h"
#include "game/progress/playerPreferenceManagerScript.h"

using frontend::hide;
using frontend::show;

ms::Ref<UIManagerCustom> UIManagerCustom::instance;

void UIManagerCustom::awake() {
    // The first manager to wake keeps the slot; a later one does not replace it.
    if (!instance) instance = this;
}

void UIManagerCustom::onEnable() {
    if (once_) return;
    once_ = true;
    ms::engine().setTimeScale(1);
    next = frontend::store().getInt("Next", 0);
    // The request is used up once read: a stored 1 opens the level panel this time, and the next
    // start finds 0 and opens the main menu.
    frontend::store().setInt("Next", 0);
    if (next == 1) LevelSelection();
    else MainMenu();
}

void UIManagerCustom::click() { frontend::click(*this, ClickSound); }

// Plays no click, since it is also the opening path from onEnable. It also closes the exit dialog
// and the video offer, which the other panel switches leave alone.
void UIManagerCustom::MainMenu() {
    show(mainMenu);
    hide(levelSelection);
    hide(touchControlsPanel);
    hide(WeaponSelection);
    hide(ModeSelection);
    hide(exitGameDialague);
    hide(watchvideo);
}

void UIManagerCustom::LevelSelection() {
    click();
    click();
    hide(mainMenu);
    show(levelSelection);
    hide(ModeSelection);
    hide(WeaponSelection);
    hide(touchControlsPanel);
}

void UIManagerCustom::PlayButton() {
    click();
    hide(mainMenu);
    show(WeaponSelection);
    // The touch controls panel goes with the weapon panel: both methods that show the weapon panel
    // show it too.
    show(touchControlsPanel);
    hide(levelSelection);
    hide(ModeSelection);
}

void UIManagerCustom::VehicleSelection() {
    click();
    hide(mainMenu);
    hide(levelSelection);
    show(WeaponSelection);
    show(touchControlsPanel);
    hide(ModeSelection);
}

// The touch controls are hidden along with the weapon panel they accompany.
void UIManagerCustom::ModeSelecion() {
    click();
    hide(mainMenu);
    hide(WeaponSelection);
    hide(touchControlsPanel);
    hide(levelSelection);
    show(ModeSelection);
}

void UIManagerCustom::LevelBack() {
    click();
    hide(mainMenu);
    hide(WeaponSelection);
    hide(levelSelection);
    hide(touchControlsPanel);
}

void UIManagerCustom::BackToMain() {
    click();
    show(mainMenu);
    hide(levelSelection);
}

void UIManagerCustom::VehicleBack() { BackToMain(); }

// Only the dialog changes, so whatever was open stays beneath it and ExitNo has nothing to
// restore.
void UIManagerCustom::ExitGame() {
    click();
    show(exitGameDialague);
}

void UIManagerCustom::ExitYes() {
    click();
    ms::Application::quit();
}

void UIManagerCustom::ExitNo() {
    click();
    hide(exitGameDialague);
}

void UIManagerCustom::MoreBtn() {
    click();
    ms::Application::openAddress(developerPage);
}

void UIManagerCustom::RateUs() {
    click();
    ms::Application::openAddress(storePage);
}

void UIManagerCustom::PrivacyPolicy() {
    click();
    // no address is set: nothing to open
    if (!privacyPolicyPage.empty()) ms::Application::openAddress(privacyPolicyPage);
}

void UIManagerCustom::ShowRewardedVideoPanel() {
    click();
    show(watchvideo);
    hide(touchControlsPanel);
}

// The touch controls are put away while this panel is up, and hideRewardedPanel brings them back.
// Keep the two methods in step.
void UIManagerCustom::RewardedPanel() {
    click();
    show(Rewarded_VideoPanel);
    hide(touchControlsPanel);
}

void UIManagerCustom::hideRewardedPanel() {
    click();
    hide(Rewarded_VideoPanel);
    show(touchControlsPanel);
}

void UIManagerCustom::RewardedVideo() { click(); }

// Only swaps the offer for the success panel; no coins are added here.
void UIManagerCustom::AdsSuccessPanel() {
    show(Succesfully_Watched);
    hide(watchvideo);
}

// The quoted names are registered separately from the C++ identifiers, so renaming a member does
// not rename its entry. Anything that refers to an entry by its string depends on that spelling,
// odd ones such as "ModeSelecion" included.
MS_REFLECT(UIManagerCustom, ms::Behaviour) {
    using U = UIManagerCustom;
    t.field("ClickSound", &U::ClickSound);
    t.field("mainMenu", &U::mainMenu);
    t.field("WeaponSelection", &U::WeaponSelection);
    t.field("ModeSelection", &U::ModeSelection);
    t.field("levelSelection", &U::levelSelection);
    t.field("exitGameDialague", &U::exitGameDialague);
    t.field("PlayerprefManager", &U::PlayerprefManager);
    t.field("watchvideo", &U::watchvideo);
    t.field("Rewarded_VideoPanel", &U::Rewarded_VideoPanel);
    t.field("Succesfully_Watched", &U::Succesfully_Watched);
    t.field("touchControlsPanel", &U::touchControlsPanel);
    t.field("rewardedVideo", &U::rewardedVideo);
    // A value set through this entry is replaced from the store on the first enable.
    t.field("next", &U::next);
    t.field("settng", &U::settng);
    t.field("developerPage", &U::developerPage);
    t.field("storePage", &U::storePage);
    t.field("privacyPolicyPage", &U::privacyPolicyPage);
    t.op("MainMenu", &U::MainMenu);
    t.op("LevelSelection", &U::LevelSelection);
    t.op("PlayButton", &U::PlayButton);
    t.op("VehicleSelection", &U::VehicleSelection);
    t.op("ModeSelecion", &U::ModeSelecion);
    t.op("LevelBack", &U::LevelBack);
    t.op("BackToMain", &U::BackToMain);
    t.op("VehicleBack", &U::VehicleBack);
    t.op("ExitGame", &U::ExitGame);
    t.op("ExitYes", &U::ExitYes);
    t.op("ExitNo", &U::ExitNo);
    t.op("MoreBtn", &U::MoreBtn);
    t.op("RateUs", &U::RateUs);
    t.op("PrivacyPolicy", &U::PrivacyPolicy);
    t.op("ShowRewardedVideoPanel", &U::ShowRewardedVideoPanel);
    t.op("RewardedPanel", &U::RewardedPanel);
    t.op("hideRewardedPanel", &U::hideRewardedPanel);
    t.op("RewardedVideo", &U::RewardedVideo);
    t.op("AdsSuccessPanel", &U::AdsSuccessPanel);
}
