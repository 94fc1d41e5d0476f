// The window's events as a player makes them (mouse, keys, the advert's close button, F12),
// posted to SDL in this process on its offscreen driver and checked in the engine.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Session.h"
#include "app/desktop/Desktop.h"
#include "app/desktop/Overlays.h"
#include "app/desktop/SdlAudio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/services/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/support/SdlEvents.h"
#include "tests/support/WindowLibraries.h"

namespace ms::app {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for the test's lifetime.
struct ScopedEnv {
    // Held in the order of the set calls; nullopt records that the variable did not exist, which
    // differs from one that existed but was empty.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* k, const char* v) {
        const char* old = std::getenv(k);
        // The old value is copied into a string before setenv runs, since setenv may invalidate
        // the pointer getenv returned.
        saved.push_back({k, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(k, v, 1);
    }
    ~ScopedEnv() {
        // Undone newest first, so a name set twice ends at its first saved value: unset, then "1",
        // then "2" saves {nullopt, "1"}, and going backwards restores "1" and then unsets it.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }
};

// The type also decides the button state: anything but a button-down event is sent as released.
// SDL_PushEvent copies the event into its queue, so the local may go out of scope.
void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// With held set, the motion carries the left button in its mask, as a drag does; without it, it is
// a plain hover.
void motion(int x, int y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    SDL_PushEvent(&e);
}

// Unlike the mouse helpers, x and y are fractions of the window from 0 to 1, so callers divide
// pixels by the window's size. Down and up must share one id to count as the same finger.
void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

// Both events are queued at once, with no frame between press and release.
void click(int x, int y) {
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
}

using mstest::keyEvent;
using mstest::kNoWindow;

// The scenario, in the child process; its expectations print as they fail.
int eventsScenario() {
    // Declared before the session and filled before SDL starts, because SDL reads its driver names
    // when it initialises. Being the first local, it is also destroyed last, on every return path.
    ScopedEnv env;
    env.set("SDL_VIDEODRIVER", "offscreen");
    env.set("SDL_AUDIODRIVER", "dummy");
    env.set("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");  // an offscreen window never has the focus
    // The process id keeps test processes running side by side apart. Clearing the directory first
    // matters for the screenshot count at the end, which a leftover file would raise.
    const fs::path data = fs::temp_directory_path() / ("ms_desktop_events_" + std::to_string(::getpid()));
    fs::remove_all(data);

    SessionOptions o;
    o.assetsDir = std::string(MECHSHIFT_SOURCE_DIR) + "/tests/desktop/assets";
    o.dataDir = data.string();
    o.headless = false;
    Session session(o);

    // The results start at values their checks reject (-1, false, or 0 where 1 is expected), so a
    // step that never ran fails its check instead of passing by default.
    int clicks = 0, lastFrame = 0;
    bool heldSpaceSeen = false, axisSeen = false, adShown = false, adClosedByButton = false, adClosedByKey = false;
    int clicksUnderAdvert = -1, clicksAfterAdvertKey = -1;
    bool fullscreenSeen = false, windowedAgain = false;
    float sliderOnPress = -1, sliderAfterDrag = -1, stickHeld = -1, stickLetGo = -1;
    int clicksAfterTouch = -1, clicksAfterPad = -1, padIndex = -1;
    SDL_Joystick* pad = nullptr;
    float padForward = 0, padCentred = -1;
    bool audioPlays = false;
    // The fire button's centre in window coordinates (top-left origin): 1280-40-60, 720-40-60.
    const int fireX = 1180, fireY = 620;
    const ScreenBox close = adCloseButton(ImVec2(1280, 720));
    const int closeX = int((close.min.x + close.max.x) / 2), closeY = int((close.min.y + close.max.y) / 2);

    DesktopOptions d;
    d.seconds = 30;  // a safety net; the test quits by itself
    // Frame numbers are the script's clock: input posted in one case is read in a later one, never
    // in the same case, because the queue has to be handled in between. The captured locals are
    // all declared before runDesktop and outlive it.
    d.beforeFrame = [&](int f) {
        lastFrame = f;
        Engine& e = session.engine();
        auto* ads = e.module<LocalAdService>();
        switch (f) {
            case 2:
                // If the button is not found, no listener is added, clicks stays 0 and the check
                // at frame 4 reports it.
                if (GameObject* fire = e.find("Fire"))
                    fire->getComponent<Button>()->clickListeners.add([&] { ++clicks; });
                click(fireX, fireY);
                break;
            case 4:
                EXPECT_EQ(clicks, 1) << "a mouse click on the fire button";
                // 720 - 620 = 100, so this lands on the button only if y were taken from the wrong
                // edge. Such a hit would make the count at frame 8 three instead of two.
                click(fireX, 720 - fireY);  // the same spot counted from the bottom is empty sky
                keyEvent(SDL_SCANCODE_SPACE, true);
                break;
            case 6:
                // Read while Space is still down; the release queued next completes the button's
                // second click.
                heldSpaceSeen = InputSystem::of(e).key("Space");
                keyEvent(SDL_SCANCODE_SPACE, false);
                keyEvent(SDL_SCANCODE_D, true);
                break;
            case 8:
                EXPECT_EQ(clicks, 2) << "Space presses and releases the fire button";
                axisSeen = InputSystem::of(e).axis("Horizontal") == 1.f;
                keyEvent(SDL_SCANCODE_D, false);
                if (ads) {
                    AdConfig c = ads->config();
                    // No delay and constant readiness, because overlayActive is read straight
                    // after the advert is asked for.
                    c.initDelay = 0;
                    c.interstitialReadiness = AdReadiness::Always;
                    ads->setConfig(c);
                    ads->showInterstitial(1);
                    adShown = ads->overlayActive();
                }
                break;
            case 10:
                click(fireX, fireY);  // the advert covers the button
                break;
            case 12:
                clicksUnderAdvert = clicks;
                click(closeX, closeY);
                break;
            case 14:
                adClosedByButton = ads && !ads->overlayActive();
                if (ads) ads->showInterstitial(1);
                break;
            case 15:
                // a key closes the advert; only Escape goes on to the game (see the level panels)
                keyEvent(SDL_SCANCODE_SPACE, true);
                keyEvent(SDL_SCANCODE_SPACE, false);
                break;
            case 17:
                adClosedByKey = ads && !ads->overlayActive();
                // Space is also the fire button's key, so a press leaking through the advert would
                // raise this from 2 to 3.
                clicksAfterAdvertKey = clicks;
                keyEvent(SDL_SCANCODE_F12, true);
                keyEvent(SDL_SCANCODE_F12, false);
                break;
            case 18:
                // a slider: pressed at 80 % of its length, then dragged back to 20 %
                mouse(SDL_MOUSEBUTTONDOWN, 20 + 240, 685);
                break;
            case 19:
                sliderOnPress = e.find("Volume")->getComponent<Slider>()->value();
                // The track starts at x = 20 and is 300 long: 20 + 240 is 80 %, 20 + 60 is 20 %.
                // The final value is read after the button is let go, so it must also survive the
                // release.
                motion(20 + 60, 685, true);
                break;
            case 20: mouse(SDL_MOUSEBUTTONUP, 20 + 60, 685); break;
            case 21:
                sliderAfterDrag = e.find("Volume")->getComponent<Slider>()->value();
                // the stick: pressed at its centre and pulled half its range to the right
                mouse(SDL_MOUSEBUTTONDOWN, 420, 600);
                break;
            // 470 - 420 = 50 pixels, half of a range of 100, hence the 0.5 expected while the
            // button is held.
            case 22: motion(470, 600, true); break;
            case 23:
                stickHeld = VirtualInput::state().virtualAxis("Horizontal");
                mouse(SDL_MOUSEBUTTONUP, 470, 600);
                break;
            case 24:
                stickLetGo = VirtualInput::state().virtualAxis("Horizontal");
                finger(SDL_FINGERDOWN, 77, fireX / 1280.f, fireY / 720.f);
                finger(SDL_FINGERUP, 77, fireX / 1280.f, fireY / 720.f);
                break;
            case 26: clicksAfterTouch = clicks; break;
            case 27:
                keyEvent(SDL_SCANCODE_F11, true);
                keyEvent(SDL_SCANCODE_F11, false);
                break;
            case 28:
                // This SDL constant includes the plain full-screen bit, so the test holds for
                // either kind of full screen, and its negation below needs both bits clear.
                fullscreenSeen = SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                // Alt is not posted as a key of its own; it travels as the modifier on Return.
                keyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT);
                keyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT);
                break;
            case 29: {
                windowedAgain = !(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
                int w = 0, h = 0;
                SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
                windowedAgain = windowedAgain && w == 1280 && h == 720;
                break;
            }
            case 30:
                // a game controller: SDL's virtual one, as a pad plugged in while playing
                padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
                pad = padIndex >= 0 ? SDL_JoystickOpen(padIndex) : nullptr;
                break;
            case 32:
                if (pad) {
                    // SDL's stick axis is negative when pushed up, while the game's Vertical is
                    // expected to be +1, so this also checks the sign change.
                    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed forward
                    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
                }
                break;
            case 34:
                padForward = InputSystem::of(e).axis("Vertical");
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
                break;
            case 36:
                clicksAfterPad = clicks;
                if (pad) SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
                break;
            case 38:
                padCentred = InputSystem::of(e).axis("Vertical");
                // The cast gives null for any other backend. The dummy driver chosen above serves
                // as the sound device.
                audioPlays = dynamic_cast<SdlAudioBackend*>(&AudioSystem::of(e).backend()) != nullptr;
                break;
            case 40: {
                if (pad) SDL_JoystickClose(pad);
                // The loop has to end within this frame: a frame 41 would overwrite lastFrame and
                // fail the check after the run.
                mstest::quitEvent();
                break;
            }
            default: break;
        }
    };
    const int rc = runDesktop(session, d);
    // Code 2 is passed on as "no window", before any expectation is checked, since the script
    // cannot have played.
    if (rc == 2) return kNoWindow;
    EXPECT_EQ(rc, 0);
    // A smaller number means the run stopped early, for instance at the time limit; a larger one
    // means the quit was not obeyed at once.
    EXPECT_EQ(lastFrame, 40) << "the window did not close on quit";
    EXPECT_GE(padIndex, 0) << SDL_GetError();
    EXPECT_FLOAT_EQ(padForward, 1) << "the pad's stick is the game's stick";
    EXPECT_EQ(padCentred, 0);
    // The running total: 1 from the mouse, 2 with Space, 3 with the tap, 4 with the pad.
    EXPECT_EQ(clicksAfterPad, 4) << "the pad's A is the fire button";
    EXPECT_TRUE(audioPlays) << "sound goes to SDL when there is a device";
    EXPECT_NEAR(sliderOnPress, 0.8f, 0.01f);
    EXPECT_NEAR(sliderAfterDrag, 0.2f, 0.01f);
    EXPECT_NEAR(stickHeld, 0.5f, 0.01f) << "the stick follows the drag";
    EXPECT_EQ(stickLetGo, 0.f);
    EXPECT_EQ(clicksAfterTouch, 3) << "a tap on the fire button";
    EXPECT_TRUE(fullscreenSeen) << "F11 goes full screen";
    EXPECT_TRUE(windowedAgain) << "Alt+Enter comes back to the window's own size";
    EXPECT_TRUE(heldSpaceSeen);
    EXPECT_TRUE(axisSeen) << "D is the stick's right";
    EXPECT_TRUE(adShown);
    EXPECT_EQ(clicksUnderAdvert, 2) << "the game got a click through the advert";
    EXPECT_TRUE(adClosedByButton);
    EXPECT_TRUE(adClosedByKey);
    EXPECT_EQ(clicksAfterAdvertKey, 2) << "the key that closed the advert pressed the control under it";
    int pngs = 0;
    // Each comparison adds 0 or 1. Only the directory's top level is searched, and the extension
    // must match in lower case.
    for (auto& entry : fs::directory_iterator(data)) pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, 1) << "F12 writes one screenshot into the data directory";
    fs::remove_all(data);
    // Failed expectations do not change this value; it says only that the scenario reached its
    // end.
    return 0;
}

// In a child process, as every window test.
TEST(DesktopEvents, MouseKeysAndTheAdvertReachTheGameAsOnAPhone) { mstest::expectWindowChildPasses(eventsScenario); }

}  // namespace
}  // namespace ms::app

#endif
