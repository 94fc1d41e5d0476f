/*
 * Small behaviours that move the game from one scene to another, by a timer or a filling bar, plus
 * an exit dialog. Each does its setup in onEnable behind a once_ flag, so switching the object off
 * and on again does not start a second timer. The timed ones then load a scene by name or build
 * index, while LoadingScene and ExitScreen go on working in update.
 */
#include "game/frontend/SceneFlow.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/MenuCommon.h"

// ---- Splash

void Splash::onEnable() {
    if (once_) return;
    once_ = true;
    frontend::show(loadingScreen);
    invoke(&Splash::Levelsel, 3.0f);
    ms::debugLog("Hello..........");
}

void Splash::Levelsel() { ms::engine().loadScene("LevelSelection"); }

MS_REFLECT(Splash, ms::Behaviour) {
    t.field("loadingScreen", &Splash::loadingScreen);
    t.op("Levelsel", &Splash::Levelsel);
}

// ---- StartNextScene

void StartNextScene::onEnable() {
    if (once_) return;
    once_ = true;
    startRoutine(waitAndLoad());
}

ms::Routine StartNextScene::waitAndLoad() {
    co_await ms::seconds(mPlaySceneInSeconds);
    ms::engine().loadScene(mNextScene);
}

MS_REFLECT(StartNextScene, ms::Behaviour) {
    t.field("mNextScene", &StartNextScene::mNextScene);
    t.field("mPlaySceneInSeconds", &StartNextScene::mPlaySceneInSeconds);
}

// ---- LoadingScene

void LoadingScene::onEnable() {
    if (once_) return;
    once_ = true;
    // The bar's step is multiplied by the time scale, so a scale of zero left from an earlier
    // scene would keep it from filling.
    ms::engine().setTimeScale(1);
}

void LoadingScene::update() {
    if (!loading || loadRequested_) return;
    // At time scale 1 a bar starting at 0 needs about 99 frames to reach the threshold, however
    // long each frame takes.
    loading->setValue(loading->value() + ms::engine().timeScale() * 0.01f);
    if (loading->value() >= 0.99f) {
        // One request is enough: the scene changes at the start of the next frame.
        loadRequested_ = true;
        ms::Scene* active = ms::engine().activeScene();
        // With no active scene this gives -1 + 1 = 0, the first scene in the build list.
        ms::engine().loadScene((active ? active->buildIndex() : -1) + 1);
    }
}

MS_REFLECT(LoadingScene, ms::Behaviour) { t.field("loading", &LoadingScene::loading); }

// ---- loading2

void loading2::onEnable() {
    if (once_) return;
    once_ = true;
    ms::engine().setTimeScale(1);
    invoke(&loading2::LoadingScene, 2.0f);
}

void loading2::LoadingScene() { ms::engine().loadScene("GameScene"); }

MS_REFLECT(loading2, ms::Behaviour) {
    t.field("loading", &loading2::loading);
    t.op("LoadingScene", &loading2::LoadingScene);
}

// ---- DonotDestroy

ms::Ref<ms::GameObject> DonotDestroy::env;

void DonotDestroy::onEnable() {
    if (once_) return;
    once_ = true;
    env = gameObject();
    ms::engine().keepAlive(gameObject());
    invoke(&DonotDestroy::LoadScene, 3.0f);
}

void DonotDestroy::LoadScene() { ms::engine().loadScene("GamePlay"); }

MS_REFLECT(DonotDestroy, ms::Behaviour) { t.op("LoadScene", &DonotDestroy::LoadScene); }

// ---- ExitScreen

void ExitScreen::onEnable() {
    if (once_) return;
    once_ = true;
    // The scene may be saved with the dialog visible; it is hidden on the first enable.
    frontend::hide(exitGameDialague);
}

void ExitScreen::update() {
    // Escape only opens the dialog, so pressing it again leaves it open; ExitNo closes it.
    if (ms::Input::getKeyDown("Escape")) frontend::show(exitGameDialague);
}

void ExitScreen::ExitYes() { ms::Application::quit(); }
void ExitScreen::ExitNo() { frontend::hide(exitGameDialague); }

MS_REFLECT(ExitScreen, ms::Behaviour) {
    t.field("exitGameDialague", &ExitScreen::exitGameDialague);
    t.op("ExitYes", &ExitScreen::ExitYes);
    t.op("ExitNo", &ExitScreen::ExitNo);
}
