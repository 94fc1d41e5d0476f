#pragma once
// The preference manager: the game's door to the stored coins, potions, levels won and a few
// settings. One sits in every scene that touches them; the others reach it through `instance`.
#include <string>

#include "engine/core/Behaviour.h"

class playerPreferenceManagerScript : public ms::Behaviour {
public:
    // The first live preference manager; reads null once its scene has been unloaded.
    static ms::Ref<playerPreferenceManagerScript> instance;

    // Key names. Each holds its own name; the accessors always go through these.
    std::string timesPlayedString = "timesPlayedString";
    std::string pistolSelectIndex = "pistolSelectIndex";
    std::string heavySelectIndex = "heavySelectIndex";
    std::string exHeavySelectIndex = "exHeavySelectIndex";
    std::string totalCoins = "totalCoins";
    std::string totalGolds = "totalGolds";
    std::string totalHealth = "totalHealth";
    std::string totalDeaths = "totalDeaths";
    std::string totalScore = "totalScore";
    std::string totalPlatinum = "totalPlatinum";
    std::string totalLevel = "totalLevel";
    std::string slidevalue = "slidevalue";
    std::string InputType = "InputType";
    std::string TouchSensitivity = "TouchSensitivity";
    std::string GyroSensitivity = "GyroSensitivity";
    std::string MusicSensitivity = "MusicSensitivity";
    std::string SoundSensitivity = "SoundSensitivity";

    // The robot a level plays. "VehicleIndex" holds the robot last shown in the robot panel,
    // also a locked one; a level plays it only when the player owns it, else the last owned
    // robot the panel showed ("LastOwnedVehicleIndex"), else robot 0. A value outside 0 to 8 (a
    // damaged or hand-edited store) counts as not owned.
    static int ChosenRobot();
    static constexpr const char* kLastOwnedRobotKey = "LastOwnedVehicleIndex";
    // Robot 0 always, robots 1 to 8 once their key "v<index>" holds 1.
    static bool OwnsRobot(int robot);
    // Stores the robot shown in the robot panel as "VehicleIndex" and, when the player owns it,
    // as the last owned robot.
    static void StoreRobotChoice(int robot);

    // Get reads the stored value (0 when absent); Set* with an amount adds it (negative spends).
    int GetTotalGolds();
    void SetTotalGolds(int a);
    int GettotalHealth();
    void SettotalHealth(int a);
    int GetTotalLevels();
    void SetTotalLevels(int a);
    int GetTotalCoins();
    void SetTotalCoins(int a);  // also adds to the score
    int GetTotalScore();
    void SetTotalScore(int a);
    int GetTotalPlatinum();
    void SetTotalPlatinum(int a);
    int GetTotalDeaths();
    void SetTotalDeaths(int a);
    float GetSlideValue();
    void SetSlideValue(float a);
    int GetTimesPLayed();
    void SetTimesPlayed();

    // These store the value given.
    int GetpistolSelectIndex();
    void SetpistolSelectIndex(int a);
    int GetheavySelectIndex();
    void SetheavySelectIndex(int a);
    int GetexHeavySelectIndex();
    void SetexHeavySelectIndex(int a);
    int getInput();
    void setInput(int input);
    int getTouchSensitivity();
    void setTouchSensitivity(int input);
    int getGyroSensitivity();
    void setGyroSensitivity(int input);
    float getMusicSensitivity();
    void setMusicSensitivity(float input);
    float getSoundSensitivity();
    void setSoundSensitivity(float input);

protected:
    void awake() override;

private:
    int addInt(const std::string& key, int a);
};

namespace progress {
// Adds `n` coins to the player's purse (spends them when negative); nothing without the manager.
void addCoins(int n);
// The coins in the purse; 0 without the manager.
int coins();
}  // namespace progress
