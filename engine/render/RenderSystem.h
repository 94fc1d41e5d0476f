#pragma once
// The render model of the run: quality levels, screen settings, the pointer, opening addresses,
// quitting, and the scene query the desktop renderer draws from. Headless runs keep all of it
// and draw nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace ms {

struct RenderItem {
    const MeshRenderer* renderer = nullptr;
    PrimitiveShape shape = PrimitiveShape::Box;
    Mat4 world{1};
    Color color;
    const Material* material = nullptr;
    const Model* model = nullptr;             // drawn instead of the shape when set
    const std::vector<Quat>* pose = nullptr;  // the model's node rotations, or empty
    bool castShadows = true;
};

class RenderSystem final : public EngineModule {
public:
    static RenderSystem& of(Engine& e);

    // ---- quality
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    void setQualityNames(std::vector<std::string> names);
    int qualityLevel() const { return quality_; }
    // Out of range: a debug line and no change. Writes {"type":"quality","level":n}.
    void setQualityLevel(int level);

    // ---- screen
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s);
    int sleepTimeout() const { return sleepTimeout_; }  // seconds; kNeverSleep for never
    void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool l) { cursorLocked_ = l; }

    // ---- leaving the game
    // http and https addresses only, opened with xdg-open without a shell (recorded only when
    // headless); written to the event log as {"type":"open","url":...}. Anything else is refused
    // with a debug line. Returns whether it was accepted.
    bool openAddress(const std::string& url);
    static bool isOpenableAddress(const std::string& url);
    void setHeadless(bool h) { headless_ = h; }
    bool headless() const { return headless_; }
    // A front end draws this engine's frames (the desktop window, also when it plays a replay).
    // What is done only for the picture, such as posing models' joints, is left out otherwise.
    void setDrawn(bool d) { drawn_ = d; }
    bool drawn() const { return drawn_; }

    // ---- scene query for the renderer
    std::vector<RenderItem> renderItems() const;
    // The camera on top, which the desktop draws: highest depth, then the one switched on last.
    Camera* activeCamera() const;

private:
    std::vector<std::string> qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int quality_ = 3;
    Vec2 screen_{1280, 720};
    int sleepTimeout_ = -2;  // the system setting
    bool cursorVisible_ = true, cursorLocked_ = false;
    bool headless_ = true;
    bool drawn_ = false;
};

// Shorthands on the current run, named as the game's behaviours use them.
struct Quality {
    static const std::vector<std::string>& names();
    static int level();
    static void setLevel(int level);
};

struct Screen {
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int width();
    static int height();
    static void setSleepTimeout(int seconds);
    static int sleepTimeout();
};

struct Cursor {
    static void setVisible(bool v);
    static bool visible();
    static void setLocked(bool l);
    static bool locked();
};

struct Application {
    static bool openAddress(const std::string& url);
    static void quit();
};

}  // namespace ms
