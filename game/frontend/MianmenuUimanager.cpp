/*
 * Switches the menu scene between its panels and handles the exit dialog. Button handlers hide the
 * panels that do not belong and show the one that does; the main, level and robot buttons also
 * click, and the last two then ask the ad manager for an interstitial. On start it resets the time
 * scale, shows the backdrop and requests the banner. Ad calls are skipped when no ad manager
 * exists, and the panels still switch.
 */
#include "game/frontend/MianmenuUimanager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/kits/Tween.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "game/frontend/AdsManager.h"
#include "game/frontend/AudioSettings.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MenuCommon.h"

using frontend::hide;
using frontend::show;

ms::Ref<MianmenuUimanager> MianmenuUimanager::instance;

void MianmenuUimanager::awake() {
    // a manager of an unloaded scene reads as none
    if (!instance) instance = this;
    AudioOnOff::restoreListenerVolume();
}

// At start rather than when enabled: the consent screen of the same scene starts analytics first.
void MianmenuUimanager::start() {
    // Read and then cleared, so the value serves one visit: the next start finds 0 unless
    // something stores it again.
    next = frontend::store().getInt("Next", 0);
    frontend::store().setInt("Next", 0);
    ms::engine().setTimeScale(1);
    show(cutscene);
    if (AdsManager::Instance) AdsManager::Instance->ShowBannerDelay();
    ms::Analytics::progression(ms::ProgressionStatus::Start, "MainMenu");
}

void MianmenuUimanager::update() {
    // Repeated every frame, so a cursor hidden or locked by other code is freed again on the next
    // update.
    ms::Cursor::setVisible(true);
    ms::Cursor::setLocked(false);
}

void MianmenuUimanager::click() { frontend::click(*this, ClickSound); }

void MianmenuUimanager::Level_Selection() {
    click();
    hide(Mainmenu);
    hide(RobotSelection);
    hide(cutscene);
    show(LevelSelection);
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(1);
}

void MianmenuUimanager::Robot_Selection() {
    click();
    hide(Mainmenu);
    hide(LevelSelection);
    hide(cutscene);
    show(RobotSelection);
    // The icon adverts are hidden here and stay hidden when Main_Menu is used to go back;
    // Level_Selection_2 is what shows them again.
    frontend::setShown(iconad, false);
    if (AdsManager::Instance) AdsManager::Instance->ShowInterstitial(2);
}

void MianmenuUimanager::Main_Menu() {
    click();
    hide(LevelSelection);
    hide(RobotSelection);
    show(Mainmenu);
    show(cutscene);
}

// Returns to the main menu, not to a level list. Unlike Main_Menu it plays no click, leaves the
// backdrop hidden and brings the icon adverts back.
void MianmenuUimanager::Level_Selection_2() {
    hide(LevelSelection);
    hide(RobotSelection);
    hide(cutscene);
    show(Mainmenu);
    frontend::setShown(iconad, true);
}

void MianmenuUimanager::MoreBtn() {
    click();
    ms::Application::openAddress(developerPage);
}

void MianmenuUimanager::Rateus() {
    click();
    ms::Application::openAddress(storePage);
}

void MianmenuUimanager::ExitGame() {
    if (Exitpanel) {
        // Grows from the scale the panel has now; after ExitNo that is 0, so it opens from nothing
        // in half a second.
        ms::Tween::scale(*Exitpanel, ms::Vec3(1), 0.5f);
        Exitpanel->setActive(true);
    }
    frontend::setShown(iconad, false);
}

void MianmenuUimanager::ExitYes() { ms::Application::quit(); }

void MianmenuUimanager::ExitNo() {
    if (!Exitpanel) return;
    // The panel is hidden only when the shrink has finished, otherwise the animation would not be
    // seen. The callback holds a Ref and tests it because the manager may be destroyed within that
    // half second.
    ms::Tween::scale(*Exitpanel, ms::Vec3(0), 0.5f).setOnComplete([self = ms::Ref<MianmenuUimanager>(this)] {
        if (self) self->close();
    });
}

void MianmenuUimanager::RewardedVideopanel() { show(rewardevideopanel); }

void MianmenuUimanager::showexitpanel() {
    show(Exitpanel);
    frontend::setShown(iconad, false);
}

void MianmenuUimanager::close() { hide(Exitpanel); }

MS_REFLECT(MianmenuUimanager, ms::Behaviour) {
    using M = MianmenuUimanager;
    t.field("levels", &M::levels);
    t.field("Mainmenu", &M::Mainmenu);
    t.field("LevelSelection", &M::LevelSelection);
    t.field("RobotSelection", &M::RobotSelection);
    t.field("ClickSound", &M::ClickSound);
    t.field("Exitpanel", &M::Exitpanel);
    t.field("iconad", &M::iconad);
    t.field("next", &M::next);
    t.field("rewardevideopanel", &M::rewardevideopanel);
    t.field("cutscene", &M::cutscene);
    t.field("developerPage", &M::developerPage);
    t.field("storePage", &M::storePage);
    t.op("Level_Selection", &M::Level_Selection);
    t.op("Robot_Selection", &M::Robot_Selection);
    t.op("Main_Menu", &M::Main_Menu);
    t.op("Level_Selection_2", &M::Level_Selection_2);
    t.op("MoreBtn", &M::MoreBtn);
    t.op("Rateus", &M::Rateus);
    t.op("ExitGame", &M::ExitGame);
    t.op("ExitYes", &M::ExitYes);
    t.op("ExitNo", &M::ExitNo);
    t.op("RewardedVideopanel", &M::RewardedVideopanel);
    t.op("showexitpanel", &M::showexitpanel);
    t.op("close", &M::close);
}
