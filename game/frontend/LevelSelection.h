#pragma once
// The story level list: opens buttons from the stored progress, marks the frontier level,
// stores the chosen level and loads the scene that plays it behind a loading bar.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"

class LevelSelection : public ms::Behaviour {
public:
    static ms::Ref<LevelSelection> instance;
    static constexpr int kLevels = 24;

    std::shared_ptr<ms::AsyncOperation> asyncLevelLoad;
    ms::Ref<ms::AudioSource> myAudio;
    ms::Ref<ms::Image> LoadingFiller;
    ms::Ref<ms::GameObject> LoadingDailog;
    std::vector<ms::Ref<ms::GameObject>> levelBtns;
    int unlocklevels = 0;
    std::vector<ms::Ref<ms::GameObject>> unlocktext;
    std::vector<ms::Ref<ms::GameObject>> lockMarks;  // per-level lock shown while the level is closed
    std::shared_ptr<ms::AudioClip> ClickSound;
    std::vector<ms::Ref<ms::GameObject>> _border;
    // Opening the panel opens every level; a scene that wants levels opened by progress alone
    // turns this off.
    bool openAllLevels = true;

    void SelectLevel(int levelNo);
    void BackToMenu();
    void UnlockAllLevels();
    void UnlockLevels();

protected:
    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;

private:
    ms::Routine Loading(std::string scene);
    void setLevelOpen(int index, bool open);
    bool once_ = false;
};
