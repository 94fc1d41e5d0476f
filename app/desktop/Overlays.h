#pragma once
// What the front end draws over the game: the simulated adverts with their close buttons, the
// minimap's frame and markers, and the F1 debug panel.
#include <deque>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/desktop/Renderer.h"
#include "engine/core/Engine.h"

namespace ms {
class LocalAdService;
class Minimap;
}

namespace ms::app {

// Interstitials and rewarded videos cover the screen until closed; banners and native adverts
// sit at the bottom. While an advert covers the screen the game gets no pointer input.
void drawAdOverlays(ImDrawList* dl, LocalAdService& ads, ImVec2 screen, ImFont* font, ImVec2 mouse);
// The covering advert's close button (top-left origin, window coordinates).
struct ScreenBox {
    ImVec2 min, max;
    bool contains(ImVec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};
ScreenBox adCloseButton(ImVec2 screen);

// Where the minimap inset goes on a screen of this size (pixels, origin bottom-left): where the
// scene puts it (a rect transform on the minimap's object, laid out in its canvas), else the
// top right corner.
Viewport minimapViewport(const Minimap* map, int screenW, int screenH);
void drawMinimapMarkers(ImDrawList* dl, const Minimap& map, const Viewport& vp, float screenH);

// The median of frame times (seconds); 0 for none.
double medianOf(std::vector<double> values);

class DebugPanel {
public:
    bool visible = false;
    void addFrameTime(double seconds);
    // Where a frame's time went: the game's frame, drawing the scene and widgets, and handing
    // the frame to the driver (rasterising, on a software renderer) and swapping.
    void addBreakdown(double game, double draw, double present);
    double medianGame() const { return medianOf({game_.begin(), game_.end()}); }
    double medianDraw() const { return medianOf({draw_.begin(), draw_.end()}); }
    double medianPresent() const { return medianOf({present_.begin(), present_.end()}); }
    void addEvent(std::string line);
    double medianFrameTime() const;
    void draw(Engine& engine, const RenderStats& stats, const std::string& glRenderer);

private:
    std::deque<double> frames_, game_, draw_, present_;
    std::deque<std::string> events_;
};

}  // namespace ms::app
