#pragma once
// The story before the eighth level, the ship: three shots with a line of dialogue each, then
// the level.
#include "game/cutscenes/StoryCutscene.h"

class Cutscenecontroller_ShipLevel : public StoryCutscene {
public:
    // Bound to the skip button: every shot goes dark at once and, while this sequence is on,
    // the level starts loading; the footer stays until the level replaces the scene.
    void SkipCutscene();

protected:
    void onEnable() override;

private:
    ms::Routine story();
};
