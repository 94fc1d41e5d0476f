#pragma once
// The arena of the second menu generation ("GameScene"): puts the character chosen in the menus
// (panther, crocodile or flyer, stored as "ArenaForm") into the entry of the stored "Level",
// with its own controls and the camera behind it, counts the enemies it defeats, and ends the
// fight won when the entry's count is reached or lost when the character's health runs out.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

class GameManager;
namespace ms {
class FollowCamera;
}

class ArenaManager : public ms::Behaviour {
public:
    static ms::Ref<ArenaManager> instance;

    static constexpr int kForms = 3;     // 0 panther, 1 crocodile, 2 flyer
    static constexpr int kEntries = 15;  // "Level" 0 to 14

    std::vector<ms::Ref<ms::GameObject>> forms;     // by form number
    std::vector<ms::Ref<ms::GameObject>> controls;  // each form's on-screen controls
    std::vector<ms::Ref<ms::GameObject>> entries;   // by "Level": the enemies and spawners of each
    std::vector<int> kills;                         // by "Level": defeats that win the entry
    ms::Ref<GameManager> gameManager;
    ms::Ref<ms::FollowCamera> followCamera;
    ms::Ref<ms::Text> goalText;
    ms::Ref<ms::GameObject> winPanel, losePanel;
    ms::Ref<ms::GameObject> pausePanel, pauseButton;

    int form = 0;
    int level = 0;
    int defeated = 0;
    bool over = false;
    bool paused = false;

    // What counts as an enemy of the arena.
    static bool isEnemy(const ms::GameObject& go);

    void Retry();
    void BackToMenu();
    // Freezes the fight (time and sound) under the pause panel; Resume picks it up again.
    void Pause();
    void Resume();

protected:
    void awake() override;
    void update() override;

private:
    void takeCharge();
    void countDefeats();
    void finish(bool won);
    void leavePause();

    bool inCharge_ = false;
    float nextCount_ = 0;
    std::vector<ms::ObjectId> seen_;  // enemies met so far
    std::vector<bool> gone_;
};
