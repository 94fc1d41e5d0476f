#pragma once
// Picks the sequence of the "CutScene" scene that belongs to the stored level: the first level's
// story, or the ship's with its sound half a second later.
#include <vector>

#include "engine/core/Behaviour.h"

class GetCutSceneLevel : public ms::Behaviour {
public:
    int levelNo = 0;
    std::vector<ms::Ref<ms::GameObject>> cutscene;  // 0: first level, 1: eighth level
    ms::Ref<ms::GameObject> soundcutscene;

    void Delay();

protected:
    void onEnable() override;
    void update() override;

private:
    bool enabledOnce_ = false;
};
