#pragma once
// The small scene-flow behaviours any scene may carry: the splash, the timed and progress-bar
// loaders, the object kept across loads, and the back-key exit dialog.
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"

// Shows the loading picture, then opens the menu scene 3 seconds later.
class Splash : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> loadingScreen;
    void Levelsel();

protected:
    void onEnable() override;

private:
    bool once_ = false;
};

// Loads the scene at build index `mNextScene` after `mPlaySceneInSeconds` of game time.
class StartNextScene : public ms::Behaviour {
public:
    int mNextScene = 1;
    float mPlaySceneInSeconds = 6.0f;

protected:
    void onEnable() override;

private:
    ms::Routine waitAndLoad();
    bool once_ = false;
};

// A fake progress bar: fills by 0.01 per frame (times the time scale) and loads the next scene
// in the build list once it is full.
class LoadingScene : public ms::Behaviour {
public:
    ms::Ref<ms::Slider> loading;

protected:
    void onEnable() override;
    void update() override;

private:
    bool once_ = false;
    bool loadRequested_ = false;
};

// Loads the arena two seconds after it appears; its bar is the scene's to animate.
class loading2 : public ms::Behaviour {
public:
    ms::Ref<ms::Slider> loading;
    void LoadingScene();

protected:
    void onEnable() override;

private:
    bool once_ = false;
};

// Keeps its object alive across scene loads and loads the level scene 3 seconds later.
class DonotDestroy : public ms::Behaviour {
public:
    static ms::Ref<ms::GameObject> env;
    void LoadScene();

protected:
    void onEnable() override;

private:
    bool once_ = false;
};

// The back key (Escape) opens the exit dialog.
class ExitScreen : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> exitGameDialague;
    void ExitYes();
    void ExitNo();

protected:
    void onEnable() override;
    void update() override;

private:
    bool once_ = false;
};
