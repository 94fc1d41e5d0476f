/*
 * Prepares the menu on its first enable and then reacts to its buttons. PlayButton shows the
 * loading panel and starts loadAsync, which stores the running operation in asyncLevelLoad. From
 * then on update, idle until that pointer is set, copies the progress to the bar each frame.
 */
#include "game/frontend/MainMenu.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/Analytics.h"
#include "game/frontend/MenuCommon.h"

void MainMenu::onEnable() {
    if (once_) return;
    once_ = true;
    // Clears a pause or slow motion carried over from the previous scene.
    ms::engine().setTimeScale(1);
    // state hash 0 leaves the button's animation playing what it plays
    ms::Analytics::progression(ms::ProgressionStatus::Start, "MainMenu");
    ms::Screen::setSleepTimeout(ms::Screen::kNeverSleep);
}

void MainMenu::update() {
    if (!asyncLevelLoad) return;
    if (!loadingSlider) {
        ms::debugLog("Async not loaded!");
        return;
    }
    // Keeps the fill between 0 and 1 whatever the operation reports.
    loadingSlider->setFillAmount(std::clamp(asyncLevelLoad->progress, 0.0f, 1.0f));
}

ms::Routine MainMenu::loadAsync(std::string scene) {
    asyncLevelLoad = ms::engine().loadSceneAsync(scene);
    while (asyncLevelLoad && !asyncLevelLoad->isDone) co_await ms::nextFrame();
}

void MainMenu::PlayButton() {
    if (myAudio) myAudio->play();
    // Shown before the load starts, so the panel covers the whole wait.
    frontend::show(LoadingDailog);
    startRoutine(loadAsync("LevelSelection"));
}

void MainMenu::MoreGamesButton() {
    if (myAudio) myAudio->play();
    // The address is a reflected field, so it can differ from the default in the header.
    ms::Application::openAddress(developerPage);
}

void MainMenu::RateUsButton() {
    if (myAudio) myAudio->play();
    ms::Application::openAddress(storePage);
}

MS_REFLECT(MainMenu, ms::Behaviour) {
    t.field("play_Button_Anim", &MainMenu::play_Button_Anim);
    t.field("LoadingDailog", &MainMenu::LoadingDailog);
    t.field("loadingSlider", &MainMenu::loadingSlider);
    t.field("startBtnSound", &MainMenu::startBtnSound);
    t.field("myAudio", &MainMenu::myAudio);
    t.field("developerPage", &MainMenu::developerPage);
    t.field("storePage", &MainMenu::storePage);
    t.op("PlayButton", &MainMenu::PlayButton);
    t.op("MoreGamesButton", &MainMenu::MoreGamesButton);
    t.op("RateUsButton", &MainMenu::RateUsButton);
}
