#pragma once
// The level scene's interface controller: control sets, pause, kill rewards, the win sequence,
// the win, loss and time-over screens, unlocking the next level, and leaving the level.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

class UIManager : public ms::Behaviour {
public:
    static ms::Ref<UIManager> instance;

    using ObjectRef = ms::Ref<ms::GameObject>;
    using Objects = std::vector<ObjectRef>;

    // ---- set in the scene
    Objects missile;   // homing launchers
    Objects Controls;  // 0: the robot's on-screen controls, 1: the jet's
    ObjectRef PauseDialouge, LoadingDialouge, WinDialouge, LoseDialouge, gifttimeoverDialouge;
    ObjectRef Next;
    std::shared_ptr<ms::AudioClip> loseAud;
    std::vector<ms::Ref<ms::AudioSource>> stopAudios;
    Objects players;
    ms::Ref<ms::Text> gainedPTS;
    ms::Ref<ms::Text> cashEarned;
    ms::Ref<ms::Text> collectgift;
    Objects fireworks;
    ObjectRef victorycam;
    ObjectRef levelcompleteimg;
    Objects hidecontrol;

    // ---- run-time state
    int currentPoints = 0;
    int count = 0;
    int collectcoin = 0;
    int giftcount = 0;
    bool iscomplete = false;
    int vIndex = 0;
    int levelNo = 0;
    std::shared_ptr<ms::AsyncOperation> asyncOperation;

    // ---- operations
    void Pause();
    void Resume();
    void resuume();
    void Restart();
    void Menu();
    void NextLevel();
    void AddToReward(int enemyPoints, int spawnvalue);
    void AddToReward(int enemyPoints);
    void BonusAddToReward(int enemyPoints);
    void ShowLevelPoints();
    void LevelCompletewait();
    void WinDelay();
    void VicotryAnim();
    void VicotryImg();
    void WinAnimationDelay();
    void LoseDelay();
    void LoseTimeDelay();
    void GameOverUI(bool result);
    void timeover();
    void UnlockLevel();
    void DisableAllControls();
    void EnableRobotControls();
    void EnableCrocControls();
    void StopAllAudios();
    void ResumeAllAudios();

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    void setHoming(bool on);
    void setPlayersMuted(bool muted);
    void loadLevelScene(const std::string& name);
    void showCoinsIn(const ms::Ref<ms::Text>& text);
};
