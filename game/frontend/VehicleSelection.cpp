/*
 * Drives the robot panel and hands out the daily rewards. vIndex, the robot on view, ties it
 * together: clicks and arrows change it, the choice is passed to playerPreferenceManagerScript,
 * and fixedUpdate keeps the model and lock display in line with it. Buying goes from "unlock",
 * which compares balance and price, to "yes", which stores ownership and takes the coins.
 * DailyRewardGrant adds coins or gives robots, through the panel if one exists and straight to the
 * store if not.
 */
#include "game/frontend/VehicleSelection.h"

#include "engine/reflect/Reflect.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "game/frontend/MenuCommon.h"
#include "game/progress/playerPreferenceManagerScript.h"

using frontend::hide;
using frontend::setShown;
using frontend::show;

ms::Ref<VehicleSelection> VehicleSelection::instance;

namespace {
// Returns null for an index outside the list, so callers can pass a raw vIndex and test the
// result.
template <class T> const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}
// An index outside the list, such as -1, hides the whole list and shows nothing.
void showOnly(const std::vector<frontend::ObjectRef>& list, int i) {
    setShown(list, false);
    if (auto* o = entry(list, i)) show(*o);
}
// Robot 3 is stored under "v3".
std::string key(int robot) { return "v" + std::to_string(robot); }
int balance() { return progress::coins(); }
using progress::addCoins;
void refreshPanelCoins() {
    if (auto v = VehicleSelection::instance) v->UpdateCoins();
}
}  // namespace

// Robot 3 costs 4000, robot 6 costs 6000 and the rest of 1 to 8 cost 2500. The range test comes
// first, so robot 0 and index 9 give 0.
int VehicleSelection::price(int robot) {
    if (robot < 1 || robot >= kRobots) return 0;
    return robot == 3 ? 4000 : robot == 6 ? 6000 : 2500;
}

bool VehicleSelection::owned(int robot) { return playerPreferenceManagerScript::OwnsRobot(robot); }

void VehicleSelection::awake() { instance = this; }

// Runs once. The stored index has to be read before RobotPowers and SetRobots, which both work
// from vIndex, and SetRobots may then move it to the first robot of its group.
void VehicleSelection::onEnable() {
    if (started_) return;
    started_ = true;
    show(NextBtn);
    number = frontend::store().getInt("Level", 0);
    totalGOld = balance();
    UpdateCoins();
    vIndex = frontend::store().getInt("VehicleIndex", 0);
    playerPreferenceManagerScript::StoreRobotChoice(vIndex);
    RobotPowers();
    invoke(&VehicleSelection::Waitt, 1.0f);
    SetRobots();
}

// Called one second after the first enable. It hides all the models, and the next fixedUpdate
// brings back the one at vIndex.
void VehicleSelection::Waitt() { HideVehicles(); }

void VehicleSelection::HideVehicles() { setShown(vehicles, false); }

void VehicleSelection::RobotPowers() { showOnly(robotPowers, vIndex); }

void VehicleSelection::showSelectedMarker() { showOnly(selected, vIndex); }

// Leaves the customization view: its three panels close and the robot list returns. It is also the
// last step of the first enable, so the click sound plays then too.
void VehicleSelection::SetRobots() {
    frontend::click(*this, ClickSound2);
    setShown(customize1, false);
    setShown(customize2, false);
    setShown(customize3, false);
    setShown(set1, true);
    hide(customizeback);
    show(customizebtn);
    // An index outside 0 to 8 is left untouched, with no choice stored and no model shown.
    if (vIndex < 0 || vIndex >= kRobots) return;
    // Robots come in groups of three led by 0, 3 and 6. For robot 7, 7 % 3 is 1, so vIndex becomes
    // 6.
    vIndex -= vIndex % 3;  // the model of the group
    playerPreferenceManagerScript::StoreRobotChoice(vIndex);
    showSelectedMarker();
    showOnly(vehicles, vIndex);
}

void VehicleSelection::fixedUpdate() {
    // Shown again on each step, which is why the click and arrow handlers can hide all the models
    // and leave showing the new one to this line.
    if (auto* v = entry(vehicles, vIndex)) show(*v);
    if (vIndex == 0) {
        hide(vlockImages);
        hide(unlockBtns);
        hide(NoUnlockLevelDialogue);
        hide(unlockDialogue);
    }
    // An owned robot needs no price label or unlock button, so the locked display below is
    // skipped.
    if (owned(vIndex)) {
        setShown(UnlockLable, false);
        hide(unlockBtns);
        return;
    }
    hide(customizebtn);
    // The labels start at robot 1, so robot 4 uses label 3. Robot 0 is owned and has returned
    // above.
    showOnly(UnlockLable, vIndex - 1);
}

// Ownership is looked up once and sets the lock, the unlock button and the Next button together,
// so a locked robot can be viewed but not taken further.
void VehicleSelection::RobotClickEvent(int robot) {
    frontend::click(*this, ClickSound2);
    vIndex = robot;
    const bool have = owned(robot);
    if (have) show(customizebtn);
    RobotPowers();
    setShown(vlockImages, !have);
    setShown(unlockBtns, !have);
    setShown(NextBtn, have);
    HideVehicles();
    playerPreferenceManagerScript::StoreRobotChoice(vIndex);
    showSelectedMarker();
}

// Sets the same lock, unlock and Next displays as a list click, but leaves the selected marker
// where it was.
void VehicleSelection::lockDisplayAfterArrow() {
    const bool locked = !owned(vIndex);
    setShown(vlockImages, locked);
    setShown(unlockBtns, locked);
    setShown(NextBtn, !locked);
    playerPreferenceManagerScript::StoreRobotChoice(vIndex);
}

void VehicleSelection::ButtonClick(std::string btnName) {
    if (btnName == "left" || btnName == "right") {
        HideVehicles();
        frontend::click(*this, ClickSound);
        // the arrows browse the first group only
        if (btnName == "left") {
            // Left from robot 0 wraps round to 2, and right from 2 wraps to 0.
            if (--vIndex < 0) vIndex = 2;
        } else if (++vIndex > 2) {
            vIndex = 0;
        }
        RobotPowers();
        lockDisplayAfterArrow();
    } else if (btnName == "unlock") {
        frontend::click(*this, ClickSound);
        UnlockLevelCheck();
    } else if (btnName == "yes") {
        ms::StoreTransaction purchase;  // the robot and its price are saved together
        frontend::click(*this, ClickSound);
        setShown(UnlockLable, false);
        hide(vlockImages);
        hide(unlockBtns);
        hide(NoUnlockLevelDialogue);
        hide(unlockDialogue);
        if (vIndex >= 0 && vIndex <= 9) frontend::store().setInt(key(vIndex), 1);
        // Takes the price inside the transaction opened above and then rewrites the coin displays,
        // so they show the balance after the purchase.
        DecreaseCoin();
        show(NextBtn);
        hide(unlockDialogue);
    } else if (btnName == "no") {
        frontend::click(*this, ClickSound);
        hide(NoUnlockLevelDialogue);
        hide(unlockDialogue);
    }
}

// Exactly one of the two dialogs ends up open, and a balance equal to the price is enough. Robot 0
// and indices outside the range have nothing to buy, so they return with both dialogs unchanged.
void VehicleSelection::UnlockLevelCheck() {
    totalGOld = balance();
    if (vIndex < 1 || vIndex >= kRobots) return;
    const bool enough = totalGOld >= price(vIndex);
    setShown(unlockDialogue, enough);
    setShown(NoUnlockLevelDialogue, !enough);
}

void VehicleSelection::DecreaseCoin() {
    // the dialog holding "yes" only opened when the balance sufficed
    if (const int p = price(vIndex)) addCoins(-p);
    // Comes after the deduction because it reads the balance back.
    UpdateCoins();
}

void VehicleSelection::Customization() {
    frontend::click(*this, ClickSound2);
    // Starts from the stored choice, which replaces whatever robot was being browsed.
    vIndex = frontend::store().getInt("VehicleIndex", 0);
    // Just the group leaders 0, 3 and 6 have a panel. For other robots the pointer stays null and
    // the robot list remains on screen.
    const std::vector<frontend::ObjectRef>* panel = vIndex == 0   ? &customize1
                                                    : vIndex == 3 ? &customize2
                                                    : vIndex == 6 ? &customize3
                                                                  : nullptr;
    if (panel) {
        setShown(set1, false);
        setShown(*panel, true);
    }
    hide(customizebtn);
    show(customizeback);
}

void VehicleSelection::UpdateCoins() {
    totalGOld = balance();
    const std::string shown = " " + std::to_string(totalGOld);
    for (auto& t : Coin)
        if (t) t->text = shown;
}

// Static and limited to store writes, so a prize can be recorded with no panel alive.
void VehicleSelection::grantRobot(int robot, int veh) {
    frontend::store().setInt(key(robot), 1);
    frontend::store().setInt("veh", veh);
}

// Gives a robot without touching the coins. vIndex moves to it first, so after HideVehicles the
// next fixedUpdate shows the prize robot's model.
void VehicleSelection::unlockForFree(int robot, int veh) {
    vIndex = robot;
    hide(vlockImages);
    hide(unlockBtns);
    hide(unlockDialogue);
    hide(NoUnlockLevelDialogue);
    grantRobot(robot, veh);
    show(NextBtn);
    HideVehicles();
}

void VehicleSelection::UnlockDailyRewardRobot() { unlockForFree(3, 3); }
void VehicleSelection::UnlockDailyRewardRobot_2() { unlockForFree(6, 2); }

namespace {
// A prize robot is the player's whether or not the robot panel has woken in this visit: the
// panel, when there is one, also shows it at once.
void grantPrizeRobot(int robot, int veh) {
    auto panel = VehicleSelection::instance;
    if (!panel) return VehicleSelection::grantRobot(robot, veh);
    // Robots other than 3 take the second branch, which grants robot 6. That fits the two calls
    // made below, so a third prize robot would need its own case.
    if (robot == 3) panel->UnlockDailyRewardRobot();
    else panel->UnlockDailyRewardRobot_2();
}
}  // namespace

// Days 3 and 7 give robots 3 and 6, the other days of the week give coins. A day outside 1 to 7
// returns at once, before the analytics event.
void DailyRewardGrant::Updated_Coins(int day) {
    switch (day) {
        case 3: grantPrizeRobot(3, 3); break;
        case 7: grantPrizeRobot(6, 2); break;
        case 1: addCoins(200); break;
        case 2: addCoins(500); break;
        case 4: addCoins(700); break;
        case 5: addCoins(1000); break;
        case 6: addCoins(1500); break;
        default: return;
    }
    // The robot days leave the balance as it was, so the coin displays need no redraw.
    if (day != 3 && day != 7) refreshPanelCoins();
    ms::Analytics::progression(ms::ProgressionStatus::Start, "Daily Reward  " + std::to_string(day));
}

// Day 5 adds 5 coins, separately from the 1000 that claiming that day gives.
void DailyRewardGrant::ClaimableDayCoins(int day) {
    if (day < 1 || day > 7) return;
    addCoins(day);
    refreshPanelCoins();
}

void PlayedRobotLabel::update() {
    if (!label) return;
    const int robot = playerPreferenceManagerScript::ChosenRobot();
    const std::string* name = entry(names, robot);
    // Without a name for the robot its number is shown, so robot 4 with two names gives the prefix
    // followed by 4.
    std::string shown = prefix + (name ? *name : std::to_string(robot));
    // Written just when the text differs, so the label is not reassigned on frames where nothing
    // changed.
    if (label->text != shown) label->text = std::move(shown);
}

MS_REFLECT(VehicleSelection, ms::Behaviour) {
    using V = VehicleSelection;
    t.field("left", &V::left);
    t.field("right", &V::right);
    t.field("vehicles", &V::vehicles);
    t.field("robotPowers", &V::robotPowers);
    t.field("vlockImages", &V::vlockImages);
    t.field("unlockBtns", &V::unlockBtns);
    t.field("NextBtn", &V::NextBtn);
    t.field("UnlockLable", &V::UnlockLable);
    t.field("unlockDialogue", &V::unlockDialogue);
    t.field("NoUnlockLevelDialogue", &V::NoUnlockLevelDialogue);
    t.field("Coin", &V::Coin);
    t.field("vIndex", &V::vIndex);
    t.field("totalGOld", &V::totalGOld);
    t.field("ClickSound", &V::ClickSound);
    t.field("ClickSound2", &V::ClickSound2);
    t.field("number", &V::number);
    t.field("set1", &V::set1);
    t.field("customize1", &V::customize1);
    t.field("customize2", &V::customize2);
    t.field("customize3", &V::customize3);
    t.field("customizebtn", &V::customizebtn);
    t.field("customizeback", &V::customizeback);
    t.field("selected", &V::selected);
    t.op("ButtonClick", &V::ButtonClick);
    t.op("RobotClickEvent", &V::RobotClickEvent);
    t.op("Customization", &V::Customization);
    t.op("SetRobots", &V::SetRobots);
    t.op("UpdateCoins", &V::UpdateCoins);
    t.op("UnlockDailyRewardRobot", &V::UnlockDailyRewardRobot);
    t.op("UnlockDailyRewardRobot_2", &V::UnlockDailyRewardRobot_2);
    t.op("Waitt", &V::Waitt);
}

MS_REFLECT(DailyRewardGrant, ms::Behaviour) {
    t.op("Updated_Coins", &DailyRewardGrant::Updated_Coins);
    t.op("ClaimableDayCoins", &DailyRewardGrant::ClaimableDayCoins);
}

MS_REFLECT(PlayedRobotLabel, ms::Behaviour) {
    t.field("label", &PlayedRobotLabel::label);
    t.field("prefix", &PlayedRobotLabel::prefix);
    t.field("names", &PlayedRobotLabel::names);
}
