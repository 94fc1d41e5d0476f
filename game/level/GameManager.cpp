/*
 * Runs a level from load to defeat: it picks the stored level and skin, switches between the
 * robot, jet and car forms, and keeps the player's health and the defeat counter. awake chooses
 * the objects, start then opens the level and hands over to the car or jet on two special levels.
 * activePlayer is the shared state the rest leans on: spawning, the minimap, the death blast and
 * combat code read it, so a change of form sets it and then calls retarget. A transformation has
 * two halves, three seconds apart, joined by player_num and isTransforming.
 */
#include "game/level/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/kits/JetFlightController.h"
#include "engine/nav/Navigation.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/AdsManager.h"
#include "game/frontend/AudioSettings.h"
#include "game/level/Combat.h"
#include "game/level/LevelStatistics.h"
#include "game/level/Show.h"
#include "game/level/TimerUI.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

using level::hide;
using level::show;

ms::Ref<GameManager> GameManager::instance;

namespace {

void setMaterial(const ms::Ref<ms::GameObject>& o, const std::shared_ptr<ms::Material>& m, int slot) {
    if (!o || !m) return;
    if (auto* r = o->getComponent<ms::MeshRenderer>()) r->setMaterial(m, slot);
}

// The offset is added in world axes, not turned by the rotation of the source.
void placeAt(const ms::Ref<ms::GameObject>& o, const ms::Transform* where, ms::Vec3 offset = ms::Vec3(0)) {
    if (!o || !where) return;
    o->transform()->setPositionAndRotation(where->position() + offset, where->rotation());
}

const ms::Transform* transformOf(const ms::Ref<ms::GameObject>& o) { return o ? o->transform() : nullptr; }

ms::Animator* animatorOf(const ms::Ref<ms::GameObject>& o) {
    return o ? o->getComponentInChildren<ms::Animator>(true) : nullptr;
}

void playOn(const ms::Ref<ms::AudioSource>& src, const std::shared_ptr<ms::AudioClip>& clip) {
    if (src && clip) src->playOneShot(clip);
}

}  // namespace

void GameManager::awake() {
    instance = this;
    auto& store = ms::SettingsStore::current();
    // a stored skin outside the nine (an old or damaged store) plays as skin 0; the store keeps it
    robotselection = playerPreferenceManagerScript::ChosenRobot();
    levelNo = store.getInt("CurrentLevel", 0);

    hide(robotPlayer);
    hide(JetPlayer);
    hide(carPlayer);
    // The robot is the form every level opens with; levels 4 and 7 replace it later, in start.
    activePlayer = robotPlayer;
    show(robotPlayer);

    HealthCheck();
    AudioOnOff::restoreListenerVolume();

    level::setShown(Cars, false);
    // Three skins share one car: 0 to 2 give car 0, 3 to 5 car 1, 6 to 8 car 2. Skin 7, for
    // example, gives 7 / 3 = 2. RobotMatselection splits the skins the same way, so the two must
    // change together.
    carPlayer = level::at(Cars, robotselection / 3);
}

void GameManager::start() {
    hide(car_Canvas);
    hide(car_Camera);
    show(level::at(canvas, 0));
    show(level::at(canvas, 1));
    if (generalUI) generalUI->gameObject()->setActive(true);
    show(bars);

    // Has to come before FormulaLevel and JetLevel: it hides the jet canvas that JetLevel shows,
    // and it fills LevelMg and activeLevel.
    StartLevel();
    RobotMatselection();
    // The minimap follows the robot from the start, not only after the first change of form.
    if (miniMapView) miniMapView->setTarget(activePlayer.get());
    if (levelNo == 4) FormulaLevel();
    if (levelNo == 7) JetLevel();
    if (auto ads = AdsManager::Instance) ads->HideBanner();
}

void GameManager::StartLevel() {
    // Levels are stored from 0 and shown from 1, so a stored 4 reads "LEVEL: 5". The analytics
    // event below sends the stored number.
    if (levelnotext) levelnotext->text = "LEVEL: " + std::to_string(levelNo + 1);
    if (Levels && levelNo >= 0 && levelNo < Levels->transform()->childCount())
        activeLevel = Levels->transform()->child(levelNo)->gameObject();
    else activeLevel = nullptr;
    show(activeLevel);
    // The level's ground and walls are switched on only now: enemies walk on them.
    if (auto* nav = ms::Navigation::current(); nav && activeLevel) nav->rebuild();
    hide(jet_canvas);
    // Found anew for the level just opened. It stays null when the level number has no child under
    // Levels or the child has no statistics; the player is then not moved and targetTime keeps its
    // earlier value.
    LevelMg = activeLevel ? activeLevel->getComponent<LevelStatistics>() : nullptr;
    if (LevelMg) {
        SP_Player();
        targetTime = LevelMg->TimeToComplete;
    }
    if (auto ui = UIManager::instance) ui->ShowLevelPoints();
    setHealthBar();
    if (auto timer = TimerUI::instance) timer->myTime = targetTime;
    ms::Analytics::progression(ms::ProgressionStatus::Start, "Level " + std::to_string(levelNo) + " Start");
}

// Moves whichever form is active at the time of the call; during StartLevel that is still the
// robot.
void GameManager::SP_Player() {
    if (LevelMg && LevelMg->playerposition) placeAt(activePlayer, LevelMg->playerposition.get());
}

void GameManager::RobotMatselection() {
    const int s = robotselection;
    setMaterial(_RobotBody, level::at(_RobotBodyMat, s), 0);
    setMaterial(_RobotHead, level::at(_RobotHeadMat, s), 0);
    setMaterial(JetWing, level::at(_JetWingMat, s), 0);
    for (auto& part : JetBody) setMaterial(part, level::at(_JetBodyMat, s), 0);
    // Car materials are listed per car, so the skin number is brought back to 0 to 2: skin 4 takes
    // entry 4 - 3 = 1 of the ramp car's list. The buggy is painted in material slot 1, the other
    // parts in slot 0.
    if (s >= 0 && s <= 2) {
        setMaterial(_FerrariBody, level::at(_FerrariMat, s), 0);
    } else if (s >= 3 && s <= 5) {
        setMaterial(_rampcarBody, level::at(__rampcarMat, s - 3), 0);
    } else if (s >= 6 && s <= 8) {
        for (auto& part : _buggyBody) setMaterial(part, level::at(__buggyMat, s - 6), 1);
    }
}

// Call after activePlayer has changed, since the minimap takes its target from it and the listener
// is told only once that is done.
void GameManager::retarget() {
    if (miniMapView) miniMapView->setTarget(activePlayer.get());
    if (auto& changed = combat::answers().playerChanged) changed();
}

// Starts directly in the car, without the transformation and its wait. The car must have been
// chosen in awake before this runs.
void GameManager::FormulaLevel() {
    hide(robotPlayer);
    activePlayer = carPlayer;
    hide(mainCamera);
    show(car_Camera);
    retarget();
    show(carPlayer);
    hide(level::at(canvas, 0));
    show(car_Canvas);
    show(gameplaysound);
}

void GameManager::JetLevel() {
    hide(robotPlayer);
    activePlayer = JetPlayer;
    hide(mainCamera);
    show(JetCamera);
    retarget();
    show(JetPlayer);
    hide(level::at(canvas, 0));
    show(jet_canvas);
    // The jet's own control set holds its way back to the robot; without it the jet level
    // would have no way out of the jet.
    if (auto ui = UIManager::instance) ui->EnableCrocControls();
    show(gameplaysound);
}

// ---- objective box and prompt

void GameManager::showStageAndCounts() {
    if (enemydestroyer) enemydestroyer->text = std::to_string(robotdestroycounter);
    if (totalenemy && LevelMg) totalenemy->text = std::to_string(LevelMg->NumberOfenemies);
}

void GameManager::StartingGame() {
    if (levelNo != 4 && LevelMg) show(level::at(LevelMg->Checkpoints, 0));
    showStageAndCounts();
    hide(Levelinfopanel);
    ms::engine().setTimeScale(1);
}

// Does the same as StartingGame but leaves the info panel as it is.
void GameManager::EnemyIntroStart() {
    if (levelNo != 4 && LevelMg) show(level::at(LevelMg->Checkpoints, 0));
    showStageAndCounts();
    ms::engine().setTimeScale(1);
}

void GameManager::PlayLevel() {
    ms::engine().setTimeScale(1);
    hide(Levelinfopanel);
}

void GameManager::ActivateObjectiveBox(std::string message) {
    // Cleared before the panel appears, so that the previous message is not seen while the first
    // letter is awaited.
    if (Levelinfopaneltext) Levelinfopaneltext->text.clear();
    show(Levelinfopanel);
    // The raised number marks this message as the current one. If message 3 is still typing when
    // this makes it 4, the older routine finds 3 != 4 at its next letter and ends. The text is
    // passed by value because the routine outlives this call.
    startRoutine(typeMessage(std::move(message), ++typingMessage_));
}

// A newer message takes the box over: the older typing stops instead of mixing its letters in.
ms::Routine GameManager::typeMessage(std::string message, int which) {
    co_await ms::seconds(0.04f);
    // One letter per 0.04 seconds after an equal first pause, so a message of 50 letters takes
    // about 2 seconds.
    for (char c : message) {
        if (which != typingMessage_) co_return;
        if (Levelinfopaneltext) {
            if (auto* click = Levelinfopaneltext->getComponent<ms::AudioSource>()) click->play();
            Levelinfopaneltext->text += c;
        }
        co_await ms::seconds(0.04f);
    }
}

void GameManager::Promptmessage(std::string message) {
    if (messagetext) messagetext->text = message;
    show(messageprompt);
    invoke(&GameManager::Hidepromptmessage, 2.5f);
}

void GameManager::Hidepromptmessage() { hide(messageprompt); }

// ---- health

void GameManager::setHealthBar() {
    // The bar takes a fraction with 100 health as full: 75 health gives 0.75.
    if (healthbar) healthbar->setFillAmount(playerHealth / 100.0f);
}

void GameManager::StopWarning() {
    if (warning) warning->gameObject()->setActive(false);
}

void GameManager::ReducePlayerHealth(float damage) {
    invoke(&GameManager::StopWarning, 2.0f);
    playerHealth -= damage;
    if (warning) warning->gameObject()->setActive(true);
    setHealthBar();
    // deadOnce is true while the player has not died yet and is cleared below, so hits that land
    // after the fatal one still lower the health and show the warning but do not repeat the death.
    if (playerHealth > 0 || !deadOnce) return;

    gameOver = true;
    deadOnce = false;
    auto makeBlast = [this] {
        if (!blast || !activePlayer) return;
        auto* t = activePlayer->transform();
        ms::GameObject* b = ms::engine().instantiate(*blast, t->position(), t->rotation());
        ms::destroy(b, 2.0f);
    };
    const auto& diesWithAnimation = combat::answers().diesWithAnimation;
    // A form that falls with an animation gets the trigger and the blast. Otherwise a form with a
    // jet flight controller gets the blast alone, and other forms get neither.
    if (activePlayer && diesWithAnimation && diesWithAnimation(*activePlayer)) {
        if (auto* a = animatorOf(activePlayer)) a->setTrigger("Death");
        makeBlast();
    } else if (activePlayer && activePlayer->getComponent<ms::JetFlightController>()) {
        makeBlast();
    }
    if (auto ui = UIManager::instance) {
        hide(level::at(ui->Controls, 0));
        hide(level::at(ui->Controls, 1));
        // The wait runs on the interface object and is longer than the 2 seconds the blast lives,
        // so the blast is over before the defeat is handled.
        ui->invoke(&UIManager::LoseDelay, 2.5f);
    }
}

void GameManager::HealthCheck() {
    auto pref = playerPreferenceManagerScript::instance;
    if (playertotalHealth && pref) playertotalHealth->text = std::to_string(pref->GettotalHealth());
}

void GameManager::AddHealth() {
    if (auto pref = playerPreferenceManagerScript::instance) pref->SettotalHealth(1);
    HealthCheck();
}

void GameManager::healthpickupsound() { playOn(source, sound); }

void GameManager::UseHealth() {
    auto pref = playerPreferenceManagerScript::instance;
    // Without stored preferences the count reads 0 and the method returns below, which is why pref
    // can be used unchecked further down.
    healthvalue = pref ? pref->GettotalHealth() : 0;
    if (healthvalue == 0) {
        show(healthinfo);
        return;
    }
    level::setShown(healthEffect, true);
    // The robot form is recognised by its object, not by a name that its instance never has.
    if (activePlayer && activePlayer == robotPlayer) {
        const auto& showHealthGain = combat::answers().showHealthGain;
        // The sound belongs to the visible effect: it is played when the robot form reports that
        // it showed the gain.
        if (showHealthGain && showHealthGain(*activePlayer)) playOn(source, cheetapower);
    }
    pref->SettotalHealth(-1);
    // Read again after the store has changed, so that the text shows the new count.
    HealthCheck();
    playerHealth += 25;
    setHealthBar();
    invoke(&GameManager::hidehealtheffect, 2.0f);
}

void GameManager::hidehealtheffect() { level::setShown(healthEffect, false); }

void GameManager::EnemyIterator() {
    robotdestroycounter += 1;
    showStageAndCounts();
}

std::shared_ptr<ms::Template> GameManager::GetEnemyWithID(int enemiyID) { return level::at(enemies, enemiyID); }

// ---- transformation

void GameManager::Transformation(int player) {
    if (player < 0 || player > 3) return;
    player_num = player;
    if (myAudio) {
        if (auto clip = level::at(transformAudio, player)) myAudio->playOneShot(clip);
    }
    if (generalUI) generalUI->gameObject()->setActive(false);
    isTransforming = true;

    switch (player) {
        case 0:
            placeAt(transformAnim, transformOf(robotPlayer));
            hide(robotPlayer);
            hide(level::at(canvas, 0));
            show(transformAnim);
            if (auto* a = animatorOf(transformAnim)) a->setTrigger("Fwd");
            activePlayer = JetPlayer;
            // The camera of the form being left stays on until the change ends, so that the change
            // is seen rather than a screen without a camera for three seconds.
            break;
        case 1:
            placeAt(transformAnim, transformOf(JetPlayer));
            hide(JetPlayer);
            show(transformAnim);
            if (auto* a = animatorOf(transformAnim)) a->setTrigger("Rev");
            activePlayer = robotPlayer;
            break;
        case 2:
            placeAt(car_T_Anim, transformOf(robotPlayer));
            hide(robotPlayer);
            show(car_T_Anim);
            // The triggers run the other way round from the jet's: on this animator "Rev" leads to
            // the car and "Fwd" back to the robot.
            if (auto* a = animatorOf(car_T_Anim)) a->setTrigger("Rev");
            placeAt(carPlayer, transformOf(car_T_Anim), ms::Vec3(0, 1, 0));
            activePlayer = carPlayer;
            break;
        case 3:
            placeAt(car_T_Anim, transformOf(carPlayer));
            hide(carPlayer);
            hide(car_Canvas);
            show(car_T_Anim);
            if (auto* a = animatorOf(car_T_Anim)) a->setTrigger("Fwd");
            activePlayer = robotPlayer;
            break;
    }
    retarget();
    // Controls go off for the length of the animation; the second half turns on the set that fits
    // the new form.
    if (auto ui = UIManager::instance) ui->DisableAllControls();
    startRoutine(finishTransformation());
}

// Second half, after the animation's three seconds. It reads player_num when it wakes, not when it
// was started, so that field must still hold the change being finished.
ms::Routine GameManager::finishTransformation() {
    co_await ms::seconds(3.0f);
    auto ui = UIManager::instance;
    switch (player_num) {
        case 0:
            placeAt(JetPlayer, transformOf(transformAnim));
            hide(transformAnim);
            show(JetPlayer);
            hide(mainCamera);
            show(JetCamera);
            if (ui) ui->EnableCrocControls();
            break;
        case 1:
            placeAt(robotPlayer, transformOf(transformAnim));
            show(mainCamera);
            hide(transformAnim);
            show(robotPlayer);
            show(JetCamera);
            // The robot's canvas holds its controls; without it the robot could not fight again.
            show(level::at(canvas, 0));
            if (ui) ui->EnableRobotControls();
            break;
        case 2:
            hide(car_T_Anim);
            show(carPlayer);
            show(car_Canvas);
            hide(level::at(canvas, 0));
            hide(mainCamera);
            show(car_Camera);
            break;
        case 3:
            placeAt(robotPlayer, transformOf(car_T_Anim));
            hide(car_T_Anim);
            show(level::at(canvas, 0));
            show(robotPlayer);
            hide(car_Camera);
            show(mainCamera);
            hide(car_Canvas);
            if (ui) ui->EnableRobotControls();
            break;
    }
    if (generalUI) generalUI->gameObject()->setActive(true);
    // Cleared last, so code that asks combat::isTransforming sees the change as running until the
    // new form, its camera and its interface are on.
    isTransforming = false;
}

using G = GameManager;
// Names are plain strings beside the member pointers, odd spellings included. Renaming a member
// does not rename its entry, and the compiler will not report the difference.
MS_REFLECT(GameManager, ms::Behaviour) {
    t.field("bars", &G::bars);
    t.field("canvas", &G::canvas);
    t.field("generalUI", &G::generalUI);
    t.field("car_Canvas", &G::car_Canvas);
    t.field("jet_canvas", &G::jet_canvas);
    t.field("JetCamera", &G::JetCamera);
    t.field("mainCamera", &G::mainCamera);
    t.field("car_Camera", &G::car_Camera);
    t.field("warning", &G::warning);
    t.field("robotPlayer", &G::robotPlayer);
    t.field("JetPlayer", &G::JetPlayer);
    t.field("Cars", &G::Cars);
    t.field("transformAnim", &G::transformAnim);
    t.field("car_T_Anim", &G::car_T_Anim);
    t.field("blast", &G::blast);
    t.field("Levels", &G::Levels);
    t.field("healthbar", &G::healthbar);
    t.field("playerHealth", &G::playerHealth);
    t.field("miniMapView", &G::miniMapView);
    t.field("transformAudio", &G::transformAudio);
    t.field("myAudio", &G::myAudio);
    t.field("enemydestroyer", &G::enemydestroyer);
    t.field("totalenemy", &G::totalenemy);
    t.field("levelnotext", &G::levelnotext);
    t.field("Levelinfopanel", &G::Levelinfopanel);
    t.field("Levelinfopaneltext", &G::Levelinfopaneltext);
    t.field("levelcompletesound", &G::levelcompletesound);
    t.field("levelfailedsound", &G::levelfailedsound);
    t.field("_RobotBody", &G::_RobotBody);
    t.field("_RobotHead", &G::_RobotHead);
    t.field("_RobotBodyMat", &G::_RobotBodyMat);
    t.field("_RobotHeadMat", &G::_RobotHeadMat);
    t.field("JetBody", &G::JetBody);
    t.field("JetWing", &G::JetWing);
    t.field("_JetBodyMat", &G::_JetBodyMat);
    t.field("_JetWingMat", &G::_JetWingMat);
    t.field("_FerrariBody", &G::_FerrariBody);
    t.field("_FerrariMat", &G::_FerrariMat);
    t.field("_rampcarBody", &G::_rampcarBody);
    t.field("__rampcarMat", &G::__rampcarMat);
    t.field("_buggyBody", &G::_buggyBody);
    t.field("__buggyMat", &G::__buggyMat);
    t.field("enemies", &G::enemies);
    t.field("playertotalHealth", &G::playertotalHealth);
    t.field("healthEffect", &G::healthEffect);
    t.field("healthinfo", &G::healthinfo);
    t.field("robotsekeleton", &G::robotsekeleton);
    t.field("gameplaysound", &G::gameplaysound);
    t.field("sound", &G::sound);
    t.field("source", &G::source);
    t.field("cheetapower", &G::cheetapower);
    t.field("messagetext", &G::messagetext);
    t.field("messageprompt", &G::messageprompt);
    t.field("num", &G::num);
    t.field("levelNo", &G::levelNo);
    t.field("robotselection", &G::robotselection);
    t.field("activeLevel", &G::activeLevel);
    t.field("LevelMg", &G::LevelMg);
    t.field("activePlayer", &G::activePlayer);
    t.field("carPlayer", &G::carPlayer);
    t.field("targetTime", &G::targetTime);
    t.field("gameOver", &G::gameOver);
    t.field("deadOnce", &G::deadOnce);
    t.field("isTransforming", &G::isTransforming);
    t.field("player_num", &G::player_num);
    t.field("robotdestroycounter", &G::robotdestroycounter);
    t.field("healthvalue", &G::healthvalue);

    // Methods are registered by name as well; helpers such as retarget, setHealthBar and
    // showStageAndCounts are left out and are reached through the methods that call them.
    t.op("ReducePlayerHealth", &G::ReducePlayerHealth);
    t.op("StopWarning", &G::StopWarning);
    t.op("Transformation", &G::Transformation);
    t.op("UseHealth", &G::UseHealth);
    t.op("AddHealth", &G::AddHealth);
    t.op("healthpickupsound", &G::healthpickupsound);
    t.op("HealthCheck", &G::HealthCheck);
    t.op("hidehealtheffect", &G::hidehealtheffect);
    t.op("EnemyIterator", &G::EnemyIterator);
    t.op("GetEnemyWithID", &G::GetEnemyWithID);
    t.op("StartingGame", &G::StartingGame);
    t.op("EnemyIntroStart", &G::EnemyIntroStart);
    t.op("PlayLevel", &G::PlayLevel);
    t.op("ActivateObjectiveBox", &G::ActivateObjectiveBox);
    t.op("Promptmessage", &G::Promptmessage);
    t.op("Hidepromptmessage", &G::Hidepromptmessage);
    t.op("FormulaLevel", &G::FormulaLevel);
    t.op("JetLevel", &G::JetLevel);
    t.op("SP_Player", &G::SP_Player);
    t.op("StartLevel", &G::StartLevel);
    t.op("RobotMatselection", &G::RobotMatselection);
}
