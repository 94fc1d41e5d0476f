#pragma once
// Decoration of a level's end: the reward a finished level brings, a celebration effect picked
// at random with the level-complete banner, the picture of what the level asked to destroy, and
// a coin effect that shows its text and later hides itself. The coin arithmetic is UIManager's.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Sprite.h"

// Each time its object is switched on, frames the reward picture of the stored level, if that
// level brings one.
class LevelcompleteReward : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::GameObject>> completereward;  // one per rewarding level: 2, 4, 5, 6, 7, 8
    ms::Ref<ms::GameObject> rewardpanel;
    int levelNo = 0;

protected:
    void onEnable() override;
};

class LevelCompletedEffects : public ms::Behaviour {
public:
    static ms::Ref<LevelCompletedEffects> instance;
    std::vector<ms::Ref<ms::GameObject>> GoodEffect;
    ms::Ref<ms::GameObject> LevelCompleted;
    int ran = 0;  // chosen once per scene load

    void showEffect();
    void ShowCompleteEffect();

protected:
    void awake() override;
    void start() override;
};

// Sets its own image to the kill-target picture of the stored "Level".
class TotalKilledImages : public ms::Behaviour {
public:
    std::vector<std::shared_ptr<ms::Sprite>> totalKilled;
    int levelvalue = 0;

protected:
    void start() override;
};

class hidecoineffect : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> cashtext;
    void hidecoin();

protected:
    void onEnable() override;
};
