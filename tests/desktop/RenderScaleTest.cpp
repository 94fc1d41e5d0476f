// The automatic render scale against a frame whose cost is partly fixed and partly the pixels'
// (the square of the scale): it settles where the frame keeps within the budget, holds there,
// never goes below its lowest, and comes back up when the frames get cheap.
#ifdef MECHSHIFT_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/RenderScale.h"

namespace ms::app {
namespace {

struct Load {
    double fixed, pixels;  // seconds a frame: fixed, and the pixels' share at scale 1
    double at(float scale) const { return fixed + pixels * scale * scale; }
};

// Runs `frames` frames and returns the lowest and highest scale of the last `tail` of them.
std::pair<float, float> run(RenderScaler& s, const Load& load, int frames, int tail) {
    float lo = 2, hi = 0;
    for (int i = 0; i < frames; ++i) {
        s.addFrame(load.at(s.scale()));
        if (i >= frames - tail) {
            lo = std::min(lo, s.scale());
            hi = std::max(hi, s.scale());
        }
    }
    return {lo, hi};
}

TEST(RenderScale, SettlesWithinTheBudgetAndHoldsThere) {
    struct Case {
        const char* what;
        double budget;
        Load load;
        float start, settled;  // where it starts, and the scale it holds
    };
    const Case cases[] = {
        // 2 + 16 s^2 ms <= 10 ms: s <= 0.707
        {"too slow at full size", 0.010, {0.002, 0.016}, 1, 0.70f},
        {"fast enough at full size", 0.010, {0.002, 0.006}, 1, 1},
        {"room again after a slow start", 0.010, {0.001, 0.004}, 0.5f, 1},
        {"slower than the budget even at the lowest", 0.010, {0.012, 0.020}, 1, RenderScaler::kLowest},
    };
    for (const Case& c : cases) {
        RenderScaler s(c.budget, c.start);
        auto [lo, hi] = run(s, c.load, 2000, 600);
        EXPECT_NEAR(lo, c.settled, 1e-4) << c.what;
        EXPECT_NEAR(hi, c.settled, 1e-4) << c.what << ": it holds, without swinging";
    }
}

TEST(RenderScale, FollowsTheLoadDownAndUpAgainInItsSteps) {
    RenderScaler s(0.010, 1);
    run(s, {0.009, 0.020}, 400, 1);
    EXPECT_FLOAT_EQ(s.scale(), RenderScaler::kLowest) << "never below the lowest";
    auto [lo, hi] = run(s, {0.001, 0.005}, 400, 100);
    EXPECT_FLOAT_EQ(lo, 1);
    EXPECT_FLOAT_EQ(hi, 1);
    // Each scale it takes is a whole number of steps.
    RenderScaler odd(0.010, 0.83f);
    const float steps = odd.scale() / RenderScaler::kStep;
    EXPECT_NEAR(steps, std::round(steps), 1e-4);
}

}  // namespace
}  // namespace ms::app

#endif
