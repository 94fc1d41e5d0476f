#pragma once
// The second-generation level list: 15 buttons opened up to "UnlockLevel"; a choice is stored
// as "Level" and the arena loads 2.5 seconds later.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"

class LevelSelectionCustom : public ms::Behaviour {
public:
    std::shared_ptr<ms::AudioClip> ClickSound;
    std::vector<ms::Ref<ms::Button>> levels;
    int unlockLevels = 0;
    ms::Ref<ms::GameObject> loding;

    void ClickEvents(int name);
    void UnlockLevels();
    void loading();
    void NextLevel();

protected:
    void onEnable() override;
    void update() override;

private:
    bool once_ = false;
};
