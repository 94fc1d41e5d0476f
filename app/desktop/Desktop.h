#pragma once
// The desktop front end: the game in a window, on SDL2, OpenGL 3.3 core and Dear ImGui. A thin
// backend over the engine: it feeds input in, draws what the engine holds, and plays sound.
#include <functional>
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
    // How many times faster than the clock the game runs: still in whole fixed steps, more of
    // them a window frame (tests of whole levels run at 4).
    double speed = 1;
    // Called before each frame reads its events, with the frame's number (from 0): lets tests
    // post SDL events and look at the engine between frames.
    std::function<void(int frame)> beforeFrame;
};

// Opens the window, starts the session and runs it until the player closes the window, the game
// quits or the seconds are up. Without a display (or an OpenGL 3.3 context) it says so, tells how
// to run headless and returns 2; a session that cannot start returns 1; otherwise the session's
// exit code (1 also when the screenshot cannot be written).
int runDesktop(Session& session, const DesktopOptions& opts);

}  // namespace ms::app
