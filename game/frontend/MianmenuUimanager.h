#pragma once
// The menu scene's panel switcher: main menu, level selection and robot selection, the exit
// panel, the icon-advert holders, the rewarded-video offer and the animated backdrop.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

class LevelSelection;
using LevelList = LevelSelection;  // the class name is also a panel field's name

class MianmenuUimanager : public ms::Behaviour {
public:
    static ms::Ref<MianmenuUimanager> instance;

    ms::Ref<LevelList> levels;
    ms::Ref<ms::GameObject> Mainmenu, LevelSelection, RobotSelection;
    std::shared_ptr<ms::AudioClip> ClickSound;
    ms::Ref<ms::GameObject> Exitpanel;
    std::vector<ms::Ref<ms::GameObject>> iconad;
    int next = 0;
    ms::Ref<ms::GameObject> rewardevideopanel;
    ms::Ref<ms::GameObject> cutscene;
    std::string developerPage = "https://play.google.com/store/apps/dev?id=5700313618786177705";
    std::string storePage = "https://play.google.com/store/apps/details?id=com.mechshift.game";

    void Level_Selection();
    void Robot_Selection();
    void Main_Menu();
    void Level_Selection_2();
    void MoreBtn();
    void Rateus();
    void ExitGame();
    void ExitYes();
    void ExitNo();
    void RewardedVideopanel();
    void showexitpanel();
    void close();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void click();
};
