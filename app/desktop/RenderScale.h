#pragma once
// The 3D view's render scale: the scene drawn at a fraction of the window's pixels in each
// direction and scaled up into the window, under widgets drawn at full resolution. A fixed scale,
// or an automatic one that holds a frame budget: it lowers the scale while frames take longer
// than the budget and raises it again when there is room, never below kLowest.
#include "app/desktop/Gl.h"

#include <deque>
#include <optional>

#include "app/desktop/Renderer.h"
#include "app/desktop/Window.h"

namespace ms::app {

// The automatic scale's choice, frame by frame, from how long the frames take.
class RenderScaler {
public:
    static constexpr float kLowest = 0.5f;
    static constexpr float kStep = 0.05f;  // the scales it takes: 0.5, 0.55, ... 1
    static constexpr int kWindow = 12;     // frames it looks at before it changes the scale again

    // `budget` in seconds, more than 0; it starts at `start` (kLowest to 1, to a step).
    explicit RenderScaler(double budget, float start = 1);
    float scale() const { return scale_; }
    double budget() const { return budget_; }
    // A frame took `seconds` (its work, without waiting for the next fixed step).
    void addFrame(double seconds);

private:
    double budget_;
    float scale_ = 1;
    std::deque<double> recent_;
};

// Where the scene is drawn when the scale is below 1: a framebuffer of the scaled size, scaled up
// into the window's with linear filtering. At 1 the scene is drawn into the window itself.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // The scene's pixels at `scale` of `fb` (each side at least 1).
    static Viewport scaled(WindowSize fb, float scale);
    // Binds where the scene is drawn and gives its viewport. False (with the window bound) when the
    // framebuffer cannot be made: the scene is then drawn at full size.
    bool begin(WindowSize fb, float scale, Viewport& view);
    // Scales the scene up into the window (at 1 there is nothing to do) and binds the window.
    void finish(WindowSize fb);

private:
    void release();
    bool makeProgram();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;  // the framebuffer, its picture (a texture) and depth
    GLuint program_ = 0, vao_ = 0;            // what spreads the picture over the window
    int width_ = 0, height_ = 0;
    bool drawing_ = false;
};

}  // namespace ms::app
