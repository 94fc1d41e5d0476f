/*
 * Shows which story levels are open and loads the scene for the one chosen. The first enable
 * closes every listed button, reopens those the stored progress allows, and then opens all levels
 * if openAllLevels is set. A choice is written to the store before loading begins, so it is in
 * place for the next scene. The loading routine and fixedUpdate share asyncLevelLoad: the routine
 * starts the load and waits for it, fixedUpdate copies its progress to the bar.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/reflect/Reflect.h"
#include "engine/services/Analytics.h"
#include "engine/ui/Button.h"
#include "game/frontend/MenuCommon.h"

ms::Ref<LevelSelection> LevelSelection::instance;

namespace {
// An index outside the list gives an empty reference instead of reading past the end, so the
// per-level lists may differ in length.
template <class T> T entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : T{};
}
}  // namespace

void LevelSelection::awake() { instance = this; }

void LevelSelection::onEnable() {
    if (once_) return;
    once_ = true;
    ms::engine().setTimeScale(1);
    UnlockLevels();
    ms::Analytics::progression(ms::ProgressionStatus::Start, "Level Selection");
    // Comes after UnlockLevels, which would close the levels again. The border stays on the
    // frontier that call found.
    if (openAllLevels) UnlockAllLevels();
}

void LevelSelection::setLevelOpen(int index, bool open) {
    if (auto btn = entry(levelBtns, index))
        if (auto* b = btn->getComponent<ms::Button>()) b->interactable = open;
    frontend::setShown(entry(unlocktext, index), open);
    frontend::setShown(entry(lockMarks, index), !open);
}

void LevelSelection::UnlockLevels() {
    frontend::setShown(_border, false);
    for (int i = 0; i < static_cast<int>(levelBtns.size()); ++i) setLevelOpen(i, false);
    frontend::setShown(unlocktext, false);
    unlocklevels = frontend::store().getInt("UnlockedLevels", 0);
    // unlocklevels is the zero-based index of the last open level: 0 opens one level, 3 opens
    // four. kLevels caps the loop if the stored number is larger.
    for (int i = 0; i <= unlocklevels && i < kLevels; ++i) setLevelOpen(i, true);
    frontend::show(entry(_border, unlocklevels));
}

void LevelSelection::UnlockAllLevels() {
    frontend::store().setInt("UnlockedLevels", kLevels - 1);
    unlocklevels = frontend::store().getInt("UnlockedLevels", 0);
    for (int i = 0; i < kLevels; ++i) setLevelOpen(i, true);
}

void LevelSelection::SelectLevel(int levelNo) {
    frontend::click(*this, ClickSound);
    // Buttons count from 1, the store from 0: level 8 is stored as 7. Levels 1 and 8 go through
    // the cutscene first.
    frontend::store().setInt("CurrentLevel", levelNo - 1);
    startRoutine(Loading(levelNo == 1 || levelNo == 8 ? "CutScene" : "GamePlay"));
}

void LevelSelection::BackToMenu() {
    if (myAudio) myAudio->play();
    startRoutine(Loading("MainMenu"));
}

// The name is taken by value so that the routine owns its copy while suspended between frames.
ms::Routine LevelSelection::Loading(std::string scene) {
    frontend::show(LoadingDailog);
    asyncLevelLoad = ms::engine().loadSceneAsync(scene);
    while (asyncLevelLoad && !asyncLevelLoad->isDone) co_await ms::nextFrame();
}

void LevelSelection::fixedUpdate() {
    if (!asyncLevelLoad) return;
    if (!LoadingFiller) {
        ms::debugLog("Async not loaded!");
        return;
    }
    LoadingFiller->setFillAmount(asyncLevelLoad->progress);
}

MS_REFLECT(LevelSelection, ms::Behaviour) {
    using L = LevelSelection;
    t.field("myAudio", &L::myAudio);
    t.field("LoadingFiller", &L::LoadingFiller);
    t.field("LoadingDailog", &L::LoadingDailog);
    t.field("levelBtns", &L::levelBtns);
    t.field("unlocklevels", &L::unlocklevels);
    t.field("lockMarks", &L::lockMarks);
    t.field("unlocktext", &L::unlocktext);
    t.field("ClickSound", &L::ClickSound);
    t.field("_border", &L::_border);
    t.field("openAllLevels", &L::openAllLevels);
    t.op("SelectLevel", &L::SelectLevel);
    t.op("BackToMenu", &L::BackToMenu);
    t.op("UnlockAllLevels", &L::UnlockAllLevels);
    t.op("UnlockLevels", &L::UnlockLevels);
}
