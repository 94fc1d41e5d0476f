#pragma once
// The 3D view's render scale: the scene drawn at a fraction of the window's pixels in each
// direction, into a layer of its own, and scaled up into the window, under widgets drawn at full
// resolution. A fixed scale,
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

// A picture drawn away from the window, into a colour texture with a depth buffer of its own,
// and put into the window as one axis-aligned rectangle that only reads the texture: the shape a
// software rasteriser copies, or stretches with filtering, on its fast scanline path. The window
// has no depth buffer, which that path needs; the 3D view and the minimap are layers like this.
class PictureLayer {
public:
    PictureLayer() = default;
    ~PictureLayer();
    PictureLayer(const PictureLayer&) = delete;
    PictureLayer& operator=(const PictureLayer&) = delete;

    // Binds the layer at `width` x `height` (each at least 1), made again when the size changes.
    // False (with the window's framebuffer bound) when the framebuffer cannot be made.
    bool begin(int width, int height);
    // Puts the layer into `into` (pixels) of the framebuffer `target` (the window's by default),
    // which it leaves bound: copied texel for texel at the same size, else stretched with linear
    // filtering.
    void put(Viewport into, GLuint target = 0);
    GLuint framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    bool makeProgram();
    // Whether a layer kept in BGRA order shows its colours right in the window. That is an X11
    // window's own order, which a software rasteriser copies or stretches into it on its fast
    // path (Mesa 22's swaps red and blue when the shader sets alpha itself, so the put's shader
    // only reads the texture). A trial drawn and put in as the scene is tells, once a process;
    // where it fails the layers are kept in RGBA order.
    bool bgraTrial();
    static int bgraTrial_;                    // -1 until tried
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;  // the framebuffer, its picture (a texture) and depth
    GLuint program_ = 0, vao_ = 0;            // what puts the picture into the window
    int width_ = 0, height_ = 0;
    GLint filter_ = 0;  // the texture's filter now
};

// Where the scene is drawn: a layer of the render scale's size, spread over the whole window.
// Below scale 1 the scene goes into the window before the interface is drawn there at full
// resolution. At scale 1 the interface is drawn over the scene in the layer, which then goes into
// the window whole: a software rasteriser draws the frame in one go, as if into the window.
class SceneTarget {
public:
    // The scene's pixels at `scale` of `fb` (each side at least 1).
    static Viewport scaled(WindowSize fb, float scale);
    // Binds where the scene is drawn and gives its viewport. False (with the window bound and its
    // viewport given) when the layer cannot be made: the scene is then drawn into the window.
    bool begin(WindowSize fb, float scale, Viewport& view);
    // Ends the scene and binds where the interface is drawn: below scale 1 the window, with the
    // scene put in and handed to the driver; at scale 1 the layer still.
    void finish(WindowSize fb);
    // The framebuffer the interface is drawn into, once the scene is finished.
    GLuint interfaceFramebuffer() const { return composing_ ? layer_.framebuffer() : 0; }
    // Puts a layer the interface was drawn into into the window (nothing to do below scale 1).
    void present(WindowSize fb);

private:
    PictureLayer layer_;
    bool drawing_ = false, composing_ = false;
};

}  // namespace ms::app
