#pragma once
// The window's pacing. The game advances in whole steps of the session's fixed frame time, so
// that what is played in the window is what a recording of it replays; only how many steps a
// window frame runs follows the clock.

namespace ms::app {

// How a replay plays in the window. A live session is never paused and plays at 1.
struct Playback {
    bool paused = false;
    bool stepOnce = false;  // one step while paused, then paused again
    double speed = 1;       // 1, 2 or 4
};

class FixedStep {
public:
    // `canWait`: the frame may wait for a step that is not due yet; where it may not (the
    // browser, whose next animation frame comes when it comes), an early frame runs no step.
    explicit FixedStep(double step, bool canWait = true) : step_(step), canWait_(canWait) {}
    double step() const { return step_; }

    struct Plan {
        int steps = 0;    // whole steps to run this frame
        double wait = 0;  // seconds to wait first: the next step is not due yet
    };
    // The frame's steps after `elapsed` real seconds since the last frame: as many as the time
    // asks for at the playback's speed, at most four a frame at speed 1 (further behind, the rest
    // is let go, so a stall slows the game rather than fast-forwarding it), and when the next step
    // is not due, one step after a wait rather than running ahead of the clock. The first frame
    // counts as one frame time. Takes the playback's single step.
    Plan plan(double elapsed, Playback& playback);

private:
    double step_;
    bool canWait_;
    double owed_ = 0;
    bool first_ = true;
};

}  // namespace ms::app
