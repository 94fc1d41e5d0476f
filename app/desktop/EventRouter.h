#pragma once
// Where the window's SDL events go: keys, mouse, touch and pads to the engine's input (and the
// on-screen controls the keys work), presses on a covering advert to its close button, the
// window's own keys (F1 debug panel, F9 replay, F11 or Alt+Enter full screen, F12 screenshot)
// to the window, and while a replay plays, its pause, step and speed keys to the playback.
#include <map>
#include <set>
#include <string>

#include <SDL.h>

#include "app/desktop/FixedStep.h"
#include "app/desktop/InputMap.h"

namespace ms {
class InputSystem;
}

namespace ms::app {

class DebugPanel;
class Session;
class UiPainter;
class Window;

class EventRouter {
public:
    EventRouter(Session& session, Window& window, UiPainter& painter, DebugPanel& debug);
    ~EventRouter();  // lets go of every key and closes the pads
    EventRouter(const EventRouter&) = delete;
    EventRouter& operator=(const EventRouter&) = delete;

    // Takes every event SDL has, in order.
    void pollAll();
    void route(const SDL_Event& ev);

    bool quitRequested() const { return quit_; }
    // F12 since the last call: the screenshot is taken once the frame is drawn.
    bool takeScreenshotRequest();
    Playback& playback() { return playback_; }

private:
    bool replayControl(const SDL_Event& ev);
    void keyDown(const SDL_KeyboardEvent& k);
    void mouseButton(const SDL_MouseButtonEvent& b);
    void fingerEvent(const SDL_TouchFingerEvent& f);
    void padAdded(int deviceIndex);
    void padRemoved(SDL_JoystickID id);
    void key(const std::string& name, bool down);
    bool advertTakesPress(float x, float y);
    void saveReplay();
    void releaseEverything();
    float height() const;

    Session& session_;
    Window& window_;
    UiPainter& painter_;
    DebugPanel& debug_;
    InputSystem& input_;
    FingerIds fingers_;
    std::set<std::string> keysHeld_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Playback playback_;
    bool quit_ = false, screenshot_ = false, mouseDown_ = false, uiTakesMouse_ = false;
};

}  // namespace ms::app
