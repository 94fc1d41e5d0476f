/*
 * Runs the level's interface from scene start to the next scene load. Kills and bonuses pay coins
 * and raise currentPoints, which a win adds to the stored points. A win passes through a chain of
 * delayed calls, from LevelCompletewait over WinDelay to GameOverUI(true), while a clock that runs
 * out goes to timeover. Pause and the end screens stop the engine-wide time scale. The store's
 * "CurrentLevel" carries the choice of level across the reload of the "GamePlay" scene.
 */
#include "game/level/UIManager.h"

#include "engine/anim/Animator.h"
#include "engine/kits/Projectile.h"
#include "engine/kits/ProjectileLauncher.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/AdsManager.h"
#include "game/frontend/AudioSettings.h"
#include "game/level/GameManager.h"
#include "game/level/LevelEndEffects.h"
#include "game/level/Show.h"
#include "game/progress/playerPreferenceManagerScript.h"

using level::hide;
using level::show;

ms::Ref<UIManager> UIManager::instance;

namespace {

using game::store;
void timeScale(float s) { ms::engine().setTimeScale(s); }
// Null when there is no ads manager; callers test for that, so the level's flow goes on without
// one.
AdsManager* ads() { return AdsManager::Instance.get(); }

using progress::addCoins;

// How the level ended, for the run's event log: "won", "death" or "time".
void reportResult(const char* outcome) { ms::engine().events().write("result", {{"outcome", outcome}}); }

}  // namespace

// Pause and the end screens leave the time scale at 0, and Restart, Menu and NextLevel do not
// reset it. The new level's interface therefore puts time and sound back here.
void UIManager::awake() {
    timeScale(1);
    instance = this;
    ResumeAllAudios();
    AudioOnOff::restoreListenerVolume();
}

void UIManager::start() {
    vIndex = playerPreferenceManagerScript::ChosenRobot();
    levelNo = store().getInt("CurrentLevel", 0);
    if (auto gm = GameManager::instance) hide(gm->bars);
    showCoinsIn(gainedPTS);
}

// Repeated each frame, so a cursor that other code hid or locked is given back.
void UIManager::update() {
    ms::Cursor::setVisible(true);
    ms::Cursor::setLocked(false);
}

void UIManager::showCoinsIn(const ms::Ref<ms::Text>& text) {
    auto pref = playerPreferenceManagerScript::instance;
    if (text && pref) text->text = std::to_string(pref->GetTotalGolds());
}

// ---- audio

void UIManager::setPlayersMuted(bool muted) {
    for (auto& p : players)
        if (p)
            for (auto* src : p->getComponentsInChildren<ms::AudioSource>(true)) src->mute = muted;
}

// Mutes the sources instead of stopping them, which lets ResumeAllAudios undo it by clearing the
// flags. Once the game manager reports gameOver, the players' own sources are left alone.
void UIManager::StopAllAudios() {
    for (auto& s : stopAudios)
        if (s) s->mute = true;
    auto gm = GameManager::instance;
    if (!(gm && gm->gameOver)) setPlayersMuted(true);
}

void UIManager::ResumeAllAudios() {
    for (auto& s : stopAudios)
        if (s) s->mute = false;
    setPlayersMuted(false);
}

void UIManager::setHoming(bool on) {
    for (auto& m : missile)
        if (m)
            if (auto* launcher = m->getComponent<ms::ProjectileLauncher>()) launcher->SetHoming(on);
}

// ---- pause

void UIManager::Pause() {
    // Each change made here has its counterpart in resuume: muted sources, dialog, time scale,
    // homing, listener volume and the native ad. A new step needs its reverse there too.
    StopAllAudios();
    show(PauseDialouge);
    timeScale(0);
    setHoming(false);
    ms::AudioListener::setVolume(0);
    if (auto* a = ads()) {
        a->RegisterNativeAd();
        a->ShowInterstitial(6);
    }
}

void UIManager::Resume() { resuume(); }

void UIManager::resuume() {
    timeScale(1);
    AudioOnOff::restoreListenerVolume();
    ResumeAllAudios();
    hide(PauseDialouge);
    setHoming(true);
    if (auto* a = ads()) a->UnregisterNativeAd();
}

// ---- leaving the level

void UIManager::loadLevelScene(const std::string& name) {
    // The dialog comes up before the load handle is stored, so code that runs as it is switched on
    // may still find asyncOperation null.
    show(LoadingDialouge);
    asyncOperation = ms::engine().loadSceneAsync(name);
}

void UIManager::Restart() {
    if (auto* a = ads()) a->UnregisterNativeAd();
    loadLevelScene("GamePlay");
}

void UIManager::Menu() {
    if (auto* a = ads()) a->UnregisterNativeAd();
    loadLevelScene("MainMenu");
}

void UIManager::NextLevel() {
    ms::StoreTransaction next;
    if (auto* a = ads()) a->UnregisterNativeAd();
    // Must be stored before the load, because the reloaded scene picks its level from this key:
    // finishing level 4 stores 5, and start then reads 5.
    store().setInt("CurrentLevel", store().getInt("CurrentLevel", 0) + 1);
    store().setInt("Next", 1);
    loadLevelScene("GamePlay");
}

// ---- rewards

void UIManager::AddToReward(int enemyPoints, int /*spawnvalue*/) {
    // This overload pays 30 coins, the one without a spawn value 10. From 100 points and a count
    // of 2, a kill worth 50 gives 150 points and a count of 3. ShowLevelPoints writes gainedPTS
    // last, so the level's points are what stays visible there, not the coin total.
    addCoins(30);
    showCoinsIn(gainedPTS);
    currentPoints += enemyPoints;
    count += 1;
    ShowLevelPoints();
}

void UIManager::AddToReward(int enemyPoints) {
    addCoins(10);
    showCoinsIn(gainedPTS);
    currentPoints += enemyPoints;
    count += 1;
    ShowLevelPoints();
}

void UIManager::BonusAddToReward(int enemyPoints) {
    // The bonus is worth the same number in coins and in points, and does not raise the kill
    // count.
    addCoins(enemyPoints);
    showCoinsIn(gainedPTS);
    currentPoints += enemyPoints;
    ShowLevelPoints();
}

void UIManager::ShowLevelPoints() {
    if (gainedPTS) gainedPTS->text = std::to_string(currentPoints);
}

// ---- win sequence

void UIManager::LevelCompletewait() {
    level::setShown(fireworks, true);
    if (auto gm = GameManager::instance) level::setShown(gm->canvas, false);
    level::setShown(hidecontrol, false);
    invoke(&UIManager::WinDelay, 2.5f);
}

// Counted from LevelCompletewait, this runs at 2.5 seconds. For the robot, the animation follows
// at 4, the banner at 5.5 and the win screen at 7.5; for another player, the banner shows at once
// and the win screen at 5.5. Changing one delay shifts how long the banner stays up.
void UIManager::WinDelay() {
    iscomplete = true;
    auto gm = GameManager::instance;
    // The robot is recognised by its object's exact name, so renaming that object sends it down
    // the shorter branch.
    if (gm && gm->activePlayer && gm->activePlayer->name() == "ArmaturePilot_Robot Instance") {
        ms::AudioListener::setVolume(0);
        show(victorycam);
        invoke(&UIManager::VicotryAnim, 1.5f);
        invoke(&UIManager::WinAnimationDelay, 5.0f);
    } else {
        show(levelcompleteimg);
        ms::AudioListener::setVolume(0);
        invoke(&UIManager::WinAnimationDelay, 3.0f);
    }
}

void UIManager::VicotryAnim() {
    auto gm = GameManager::instance;
    if (gm && gm->activePlayer) {
        if (auto* a = gm->activePlayer->getComponentInChildren<ms::Animator>(true)) {
            a->setLayerWeight(8, 1);
            a->setTrigger("victory");
        }
    }
    // Booked outside the checks, so the banner appears even when there is no active player or
    // animator.
    invoke(&UIManager::VicotryImg, 1.5f);
}

void UIManager::VicotryImg() { show(levelcompleteimg); }

// The delayed calls here take methods without parameters, so this and LoseDelay supply
// GameOverUI's argument.
void UIManager::WinAnimationDelay() { GameOverUI(true); }

void UIManager::LoseDelay() { GameOverUI(false); }

void UIManager::LoseTimeDelay() { timeover(); }

// ---- end screens

void UIManager::GameOverUI(bool result) {
    // The end screen's coins, points and the next level open are saved together.
    ms::StoreTransaction end;
    StopAllAudios();
    auto gm = GameManager::instance;
    auto* a = ads();
    // `&&` binds tighter than `?:`, so a loss counts as "death" only with a game manager whose
    // gameOver is set; otherwise it is "time".
    reportResult(result ? "won" : gm && gm->gameOver ? "death" : "time");
    if (result) {
        hide(levelcompleteimg);
        // the win sequence's banner has said its piece: the win screen's buttons stand clear
        if (auto fx = LevelCompletedEffects::instance) hide(fx->LevelCompleted);
        if (gm) show(gm->levelcompletesound);
        // Paid before the total is read back, so that cashEarned includes these 200 coins.
        addCoins(200);
        showCoinsIn(cashEarned);
        show(WinDialouge);
        // Adds to the points of earlier levels: 300 stored and 150 earned give 450. A second call
        // for the same win would add them again.
        store().setInt("LevelPoints", store().getInt("LevelPoints", 0) + currentPoints);
        const int current = store().getInt("CurrentLevel", 0);
        // Levels 23 and 24 offer no next level: the button goes and nothing is unlocked.
        if (current == 23 || current == 24) hide(Next);
        else UnlockLevel();
        ms::Analytics::progression(ms::ProgressionStatus::Start,
                                   "Level " + std::to_string(gm ? gm->levelNo : levelNo) + " Won");
        setHoming(false);
        if (a) a->RegisterNativeAd();
        timeScale(0);
        if (a) a->ShowInterstitial(4);
        // Set again so that the level stays frozen whatever showing the interstitial did to the
        // time scale.
        timeScale(0);
        if (a) a->RegisterNativeAd();
    } else {
        if (gm && gm->myAudio && loseAud) gm->myAudio->playOneShot(loseAud);
        show(LoseDialouge);
        ms::AudioListener::setVolume(0);
        if (gm) show(gm->levelfailedsound);
        ms::Analytics::progression(ms::ProgressionStatus::Start,
                                   "Level " + std::to_string(gm ? gm->levelNo : levelNo) + " Lost");
        setHoming(false);
        if (a) a->ShowInterstitial(5);
        timeScale(0);
        if (a) a->RegisterNativeAd();
    }
}

// TimerUI calls this once when the clock reaches zero. Indices 4 and 12 end on the gift screen
// with the collected coins and unlock the next level; the others get the loss screen.
void UIManager::timeover() {
    ms::StoreTransaction end;  // the gift screen's level unlock
    auto gm = GameManager::instance;
    const int index = gm ? gm->levelNo : levelNo;
    // A gift level's time over counts as finished.
    reportResult(index == 4 || index == 12 ? "won" : "time");
    if (index == 4 || index == 12) {
        show(gifttimeoverDialouge);
        if (collectgift) collectgift->text = std::to_string(collectcoin);
        UnlockLevel();
        if (gm) show(gm->levelcompletesound);
    } else {
        show(LoseDialouge);
        if (gm && gm->myAudio && loseAud) gm->myAudio->playOneShot(loseAud);
    }
    // TimerUI has already stopped time on its path; this covers a call through LoseTimeDelay.
    timeScale(0);
}

void UIManager::UnlockLevel() {
    const int unlocked = store().getInt("UnlockedLevels", 0);
    // Only the furthest open level opens another. With 5 unlocked, finishing 5 stores 6, while
    // replaying 3 changes nothing. A repeated call for level 5 is harmless too, as 5 no longer
    // equals 6.
    if (store().getInt("CurrentLevel", 0) == unlocked) store().setInt("UnlockedLevels", unlocked + 1);
}

// ---- control sets

void UIManager::DisableAllControls() { level::setShown(Controls, false); }
// Neither Enable method hides the other set, so a switch between them needs DisableAllControls
// first.
void UIManager::EnableRobotControls() { show(level::at(Controls, 0)); }
void UIManager::EnableCrocControls() { show(level::at(Controls, 1)); }

using U = UIManager;
MS_REFLECT(UIManager, ms::Behaviour) {
    t.field("missile", &U::missile);
    t.field("Controls", &U::Controls);
    t.field("PauseDialouge", &U::PauseDialouge);
    t.field("LoadingDialouge", &U::LoadingDialouge);
    t.field("WinDialouge", &U::WinDialouge);
    t.field("LoseDialouge", &U::LoseDialouge);
    t.field("gifttimeoverDialouge", &U::gifttimeoverDialouge);
    t.field("Next", &U::Next);
    t.field("loseAud", &U::loseAud);
    t.field("stopAudios", &U::stopAudios);
    t.field("players", &U::players);
    t.field("gainedPTS", &U::gainedPTS);
    t.field("cashEarned", &U::cashEarned);
    t.field("collectgift", &U::collectgift);
    t.field("fireworks", &U::fireworks);
    t.field("victorycam", &U::victorycam);
    t.field("levelcompleteimg", &U::levelcompleteimg);
    t.field("hidecontrol", &U::hidecontrol);
    t.field("currentPoints", &U::currentPoints);
    t.field("count", &U::count);
    t.field("collectcoin", &U::collectcoin);
    t.field("giftcount", &U::giftcount);
    t.field("iscomplete", &U::iscomplete);
    t.field("vIndex", &U::vIndex);
    t.field("levelNo", &U::levelNo);

    t.op("Pause", &U::Pause);
    t.op("Resume", &U::Resume);
    t.op("resuume", &U::resuume);
    t.op("Restart", &U::Restart);
    t.op("Menu", &U::Menu);
    t.op("NextLevel", &U::NextLevel);
    // The casts choose between the two overloads, since the bare member name would be ambiguous.
    t.op("AddToReward", static_cast<void (U::*)(int, int)>(&U::AddToReward));
    t.op("AddToReward", static_cast<void (U::*)(int)>(&U::AddToReward));
    t.op("BonusAddToReward", &U::BonusAddToReward);
    t.op("ShowLevelPoints", &U::ShowLevelPoints);
    t.op("LevelCompletewait", &U::LevelCompletewait);
    t.op("WinDelay", &U::WinDelay);
    t.op("VicotryAnim", &U::VicotryAnim);
    t.op("VicotryImg", &U::VicotryImg);
    t.op("WinAnimationDelay", &U::WinAnimationDelay);
    t.op("LoseDelay", &U::LoseDelay);
    t.op("LoseTimeDelay", &U::LoseTimeDelay);
    t.op("GameOverUI", &U::GameOverUI);
    t.op("timeover", &U::timeover);
    t.op("UnlockLevel", &U::UnlockLevel);
    t.op("DisableAllControls", &U::DisableAllControls);
    t.op("EnableRobotControls", &U::EnableRobotControls);
    t.op("EnableCrocControls", &U::EnableCrocControls);
    t.op("StopAllAudios", &U::StopAllAudios);
    t.op("ResumeAllAudios", &U::ResumeAllAudios);
}
