#pragma once
// The story before the first level: four shots with a line of dialogue each, then the level.
#include "game/cutscenes/StoryCutscene.h"

class Cutscenecontroller_Level1 : public StoryCutscene {
public:
    // Bound to the skip button: the level starts loading; the shots play on until it replaces
    // the scene.
    void SkipCutscene();

protected:
    void onEnable() override;

private:
    ms::Routine story();
};
