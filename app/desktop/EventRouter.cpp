/*
 * Turns SDL events into engine input, once per window frame before the game steps. Each event goes
 * to ImGui first, then to the replay controls if a recording is playing, and then to a handler for
 * its device. Keys and buttons pass through one set of held names, so that presses and releases
 * reach the session in pairs. Touches keep their own ids, and a press on the UI or an advert is
 * held back from the game. Losing the focus, unplugging a pad and destruction all let go of
 * whatever is held.
 */
#include "app/desktop/EventRouter.h"

#include <iostream>

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "app/Session.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/UiPainter.h"
#include "app/desktop/Window.h"
#include "engine/input/Input.h"
#include "engine/services/Ads.h"

namespace ms::app {

// Takes the input system from the session's engine, so the session must have been started before.
EventRouter::EventRouter(Session& session, Window& window, UiPainter& painter, DebugPanel& debug)
    : session_(session), window_(window), painter_(painter), debug_(debug), input_(InputSystem::of(session.engine())) {}

EventRouter::~EventRouter() {
    // Keys go up first, because a pad that is closed sends no more button releases.
    releaseEverything();
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void EventRouter::pollAll() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) route(ev);
}

bool EventRouter::takeScreenshotRequest() {
    // Reading clears the request, so several presses of F12 within one frame make one screenshot.
    const bool r = screenshot_;
    screenshot_ = false;
    return r;
}

float EventRouter::height() const { return static_cast<float>(window_.size().height); }

void EventRouter::route(const SDL_Event& ev) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    // ImGui works this flag out when a UI frame begins, so it tells how things stood in the latest
    // one.
    uiTakesMouse_ = ImGui::GetIO().WantCaptureMouse;
    if (session_.replaying() && replayControl(ev)) return;
    switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();  // no stuck keys
            break;
        case SDL_KEYDOWN: keyDown(ev.key); break;
        case SDL_KEYUP: key(engineKeyName(ev.key.keysym.scancode), false); break;
        case SDL_MOUSEMOTION:
            // SDL also reports touches as mouse events under this id. Fingers have their own
            // events, so letting these through would count each touch twice.
            if (ev.motion.which != SDL_TOUCH_MOUSEID)
                input_.pointerMove(static_cast<float>(ev.motion.x), height() - static_cast<float>(ev.motion.y), 0);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: mouseButton(ev.button); break;
        case SDL_MOUSEWHEEL:
            if (!uiTakesMouse_) input_.scroll(static_cast<float>(ev.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: fingerEvent(ev.tfinger); break;
        case SDL_CONTROLLERDEVICEADDED: padAdded(ev.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: padRemoved(ev.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
            // The pad's id is not looked at: all open pads steer the same two axes, and the latest
            // value counts.
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                input_.analogAxis("Horizontal", padAxisValue(ev.caxis.value));
            else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                input_.analogAxis("Vertical", -padAxisValue(ev.caxis.value));  // stick up is forward
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            painter_.setTouchInput(false);
            key(padButtonKey(static_cast<SDL_GameControllerButton>(ev.cbutton.button)),
                ev.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

// A replay takes no live input; its own keys pause, step and speed it up, and the window's
// keys still work.
bool EventRouter::replayControl(const SDL_Event& ev) {
    // True swallows the event; false hands it to the normal routing. Closing the window and
    // plugging pads therefore still work, and so do F1, F9, F11 and F12. Other keys that pass are
    // dropped in key().
    switch (ev.type) {
        case SDL_KEYDOWN:
            switch (ev.key.keysym.scancode) {
                case SDL_SCANCODE_SPACE:
                case SDL_SCANCODE_P: playback_.paused = !playback_.paused; return true;
                case SDL_SCANCODE_RIGHT:
                case SDL_SCANCODE_PERIOD: playback_.stepOnce = true; return true;
                case SDL_SCANCODE_1: playback_.speed = 1; return true;
                case SDL_SCANCODE_2: playback_.speed = 2; return true;
                case SDL_SCANCODE_4: playback_.speed = 4; return true;
                default: return false;
            }
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return true;
        default: return false;
    }
}

void EventRouter::keyDown(const SDL_KeyboardEvent& k) {
    // Without this, holding F1 or F11 would flip its setting back and forth at the keyboard's
    // repeat rate.
    if (k.repeat) return;
    const SDL_Scancode sc = k.keysym.scancode;
    if (sc == SDL_SCANCODE_F1) debug_.visible = !debug_.visible;
    else if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (k.keysym.mod & KMOD_ALT)))
        window_.toggleFullscreen();
    else if (sc == SDL_SCANCODE_F12) screenshot_ = true;
    else if (sc == SDL_SCANCODE_F9) saveReplay();
    else {
        painter_.setTouchInput(false);
        key(engineKeyName(sc), true);
    }
}

void EventRouter::mouseButton(const SDL_MouseButtonEvent& b) {
    if (b.which == SDL_TOUCH_MOUSEID) return;
    const bool down = b.type == SDL_MOUSEBUTTONDOWN;
    if (down) painter_.setTouchInput(false);
    const float x = static_cast<float>(b.x), y = static_cast<float>(b.y);
    // Asked before the UI check, and for presses only, so the release of a press made before the
    // advert appeared still gets through.
    if (down && advertTakesPress(x, y)) return;
    if (b.button == SDL_BUTTON_LEFT) {
        if (down && !uiTakesMouse_) {
            input_.pointerDown(x, height() - y, 0);
            mouseDown_ = true;
        } else if (!down && mouseDown_) {
            input_.pointerUp(x, height() - y, 0);  // a press always gets its release
            mouseDown_ = false;
        }
    } else if (!uiTakesMouse_ || !down) {
        // A press over the UI is dropped here but its release is not; key() then ignores that
        // release because the name is not held. Buttons other than left and right all count as
        // "Mouse2".
        key(b.button == SDL_BUTTON_RIGHT ? "Mouse1" : "Mouse2", down);
    }
}

void EventRouter::fingerEvent(const SDL_TouchFingerEvent& f) {
    const WindowSize s = window_.size();
    // SDL gives finger positions as fractions of the window: (0.25, 0.25) at 1280 by 720 is x 320,
    // y 180, and 540 from the bottom.
    const float x = f.x * static_cast<float>(s.width), y = f.y * static_cast<float>(s.height);
    const float up = static_cast<float>(s.height) - y;  // the engine counts from the bottom
    if (f.type == SDL_FINGERDOWN) {
        painter_.setTouchInput(true);
        if (advertTakesPress(x, y)) return;
        if (!uiTakesMouse_) input_.pointerDown(x, up, fingers_.down(f.fingerId));
    } else if (f.type == SDL_FINGERMOTION) {
        // A finger whose press went to the UI or an advert was given no id, so its moves and its
        // release find nothing and are ignored.
        if (int id = fingers_.find(f.fingerId); id >= 0) input_.pointerMove(x, up, id);
    } else if (int id = fingers_.up(f.fingerId); id >= 0) {
        input_.pointerUp(x, up, id);
    }
}

void EventRouter::padAdded(int deviceIndex) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

void EventRouter::padRemoved(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    // An unplugged pad sends no centring event, so a stick that was tilted would go on steering.
    // The release after it covers all held keys, the keyboard's too.
    input_.analogAxis("Horizontal", 0);
    input_.analogAxis("Vertical", 0);
    releaseEverything();
}

// A key or pad button: the engine's key, and the on-screen control it works.
void EventRouter::key(const std::string& name, bool down) {
    if (name.empty() || session_.replaying()) return;
    // Passes on changes only: a second press of a held name and a release of one not held both
    // stop here. If two pads hold the same button, the first release lets it go.
    if (down ? !keysHeld_.insert(name).second : !keysHeld_.erase(name)) return;
    session_.keyEvent(name, down);
}

// An advert on screen takes every press: its close button closes it, the game sees none.
bool EventRouter::advertTakesPress(float x, float y) {
    auto* ads = session_.engine().module<LocalAdService>();
    if (!ads || !ads->overlayActive()) return false;
    const WindowSize s = window_.size();
    // Both the button's area and the press are in window coordinates counted from the top, so y is
    // not flipped here.
    if (adCloseButton(ImVec2(static_cast<float>(s.width), static_cast<float>(s.height))).contains(ImVec2(x, y)))
        session_.closeAdvert();
    return true;
}

void EventRouter::saveReplay() {
    std::string err;
    const std::string path = nextSavePath(session_.dataDir(), ".replay.jsonl", err);
    // Told on stderr and in the debug panel, not in the game's event log, which a replay of this
    // session (without its F9) must write again byte for byte.
    if (!path.empty() && session_.saveRecording(path, err)) {
        std::cerr << "mechshift: replay saved to " << path << '\n';
        debug_.addEvent("replay " + path);
    } else {
        std::cerr << "mechshift: replay: " << err << '\n';
    }
}

void EventRouter::releaseEverything() {
    session_.releaseControlKeys();
    // Clearing the set afterwards means that the real key-up, when it arrives later, is not sent a
    // second time.
    for (const std::string& k : keysHeld_) input_.keyUp(k);
    keysHeld_.clear();
}

}  // namespace ms::app
