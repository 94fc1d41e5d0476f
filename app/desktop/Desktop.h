#pragma once
// The desktop front end: the game in a window, on SDL2, OpenGL 3.3 core and Dear ImGui. A thin
// backend over the engine: it feeds input in, draws what the engine holds, and plays sound.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ms::app {

class Session;

struct DesktopOptions {
    std::string screenshotPath;     // write the last frame here (PNG) and quit
    std::optional<double> seconds;  // run this many seconds of game frames, then quit
    bool overview = false;          // draw the whole level from straight above
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::optional<int> quality;  // the engine's quality level to start at (0 "Very Low" up)
    // The 3D view's share of the window's pixels in each direction (0.5 to 1; the widgets are
    // always drawn at full resolution). With `frameBudget`, the scale is automatic: it starts at
    // `renderScale` and is lowered while the frames take longer than the budget (in seconds), and
    // raised again when there is room.
    float renderScale = 1;
    std::optional<double> frameBudget;
    // How many times faster than the clock the game runs: still in whole fixed steps, more of
    // them a window frame (tests of whole levels run at 4).
    double speed = 1;
    // Called before each frame reads its events, with the frame's number (from 0): lets tests
    // post SDL events and look at the engine between frames.
    std::function<void(int frame)> beforeFrame;
    // The browser calls each frame when it is due: a frame that comes early runs no step rather
    // than waiting inside it.
    bool browserPaced = false;
    // The screen is first of all a touch screen (a phone's browser): the controls start with their
    // touch looks, without the keys that work them, until a key or the mouse is used.
    bool touchFirst = false;
};

// One run of the window, a frame at a time: the desktop calls frame() in a loop (runDesktop), the
// browser once an animation frame.
class DesktopRun {
public:
    // Opens the window and starts the session. Null when it cannot, with the exit code runDesktop
    // returns and the reason in `why` (both also told on stderr).
    static std::unique_ptr<DesktopRun> start(Session& session, const DesktopOptions& opts, int& exitCode,
                                             std::string& why);
    ~DesktopRun();
    DesktopRun(const DesktopRun&) = delete;
    DesktopRun& operator=(const DesktopRun&) = delete;

    // One window frame: the events, the game's steps that are due, the picture. False once the
    // run is over (the window closed, the game quit, the seconds are up).
    bool frame();
    // After the last frame: prints the median frame time when the run had its seconds, and gives
    // the exit code.
    int finish();

private:
    DesktopRun() = default;
    struct State;
    std::unique_ptr<State> s_;
};

// Opens the window, starts the session and runs it until the player closes the window, the game
// quits or the seconds are up. Without a display (or an OpenGL 3.3 context) it says so, tells how
// to run headless and returns 2; a session that cannot start returns 1; otherwise the session's
// exit code (1 also when the screenshot cannot be written).
int runDesktop(Session& session, const DesktopOptions& opts);

}  // namespace ms::app
