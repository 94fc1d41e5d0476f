#include "app/desktop/FixedStep.h"

#include <algorithm>

#include "app/desktop/InputMap.h"

namespace ms::app {

FixedStep::Plan FixedStep::plan(double elapsed, Playback& playback) {
    Plan p;
    const bool stepOnce = playback.stepOnce;
    playback.stepOnce = false;
    if (playback.paused) {
        owed_ = 0;
        first_ = false;
        p.steps = stepOnce ? 1 : 0;
        return p;
    }
    const double speed = std::max(playback.speed, 1e-3);
    const double dt = first_ ? step_ : std::max(capFrameTime(elapsed), 1e-4);
    first_ = false;
    owed_ += dt * speed;
    p.steps = std::min(static_cast<int>(owed_ / step_ + 1e-9), std::max(1, static_cast<int>(4 * speed)));
    if (p.steps == 0 && !canWait_) return p;  // the time owed is kept for the next frame
    if (p.steps == 0) {
        // Early: wait for the step to be due rather than run ahead of the clock.
        p.wait = (step_ - owed_) / speed;
        p.steps = 1;
        owed_ = step_;
    }
    owed_ = std::max(0.0, owed_ - p.steps * step_);
    if (owed_ > step_) owed_ = 0;  // too far behind: let the rest go
    return p;
}

}  // namespace ms::app
