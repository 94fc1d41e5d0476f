#pragma once
// The robot panel: nine robots on stands, browsed with the arrows or picked from the lists,
// bought with coins and chosen for play ("VehicleIndex"). Also receives the daily-reward grants.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class VehicleSelection : public ms::Behaviour {
public:
    static constexpr int kRobots = 9;
    static ms::Ref<VehicleSelection> instance;

    // Coins a robot costs (0 for robot 0 and for indices that are not robots).
    static int price(int robot);
    // Robot 0 always, the others once their key "v<index>" holds 1.
    static bool owned(int robot);
    // Marks a prize robot owned and notes it under "veh", with or without a panel on screen.
    static void grantRobot(int robot, int veh);

    ms::Ref<ms::GameObject> left, right;
    std::vector<ms::Ref<ms::GameObject>> vehicles;     // display model of each robot
    std::vector<ms::Ref<ms::GameObject>> robotPowers;  // powers panel of each robot
    ms::Ref<ms::GameObject> vlockImages, unlockBtns, NextBtn;
    std::vector<ms::Ref<ms::GameObject>> UnlockLable;  // price label of robots 1 to 8 (index = robot - 1)
    ms::Ref<ms::GameObject> unlockDialogue, NoUnlockLevelDialogue;
    std::vector<ms::Ref<ms::Text>> Coin;
    int vIndex = 0;
    int totalGOld = 0;
    std::shared_ptr<ms::AudioClip> ClickSound, ClickSound2;
    int number = 0;
    std::vector<ms::Ref<ms::GameObject>> set1, customize1, customize2, customize3;
    ms::Ref<ms::GameObject> customizebtn, customizeback;
    std::vector<ms::Ref<ms::GameObject>> selected;

    void ButtonClick(std::string btnName);
    void RobotClickEvent(int robot);
    void Customization();
    void SetRobots();
    // Rewrites every coin display from the stored balance.
    void UpdateCoins();
    void UnlockDailyRewardRobot();
    void UnlockDailyRewardRobot_2();
    void Waitt();

protected:
    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    void RobotPowers();
    void HideVehicles();
    void showSelectedMarker();
    void lockDisplayAfterArrow();
    void UnlockLevelCheck();
    void DecreaseCoin();
    void unlockForFree(int robot, int veh);
    bool started_ = false;
};

// The daily-rewards grant: what claiming a day gives, and the coins a day brings when it becomes
// claimable. Reaches the robot panel through VehicleSelection::instance.
class DailyRewardGrant : public ms::Behaviour {
public:
    void Updated_Coins(int day);
    // The daily-rewards check found `day` newly claimable: it is worth `day` coins.
    void ClaimableDayCoins(int day);
};

// Tells the player which robot a level will play (the last owned one shown, see
// playerPreferenceManagerScript::ChosenRobot): `prefix` and the robot's entry of `names`.
class PlayedRobotLabel : public ms::Behaviour {
public:
    ms::Ref<ms::Text> label;
    std::string prefix;
    std::vector<std::string> names;  // by robot index

protected:
    void update() override;
};
