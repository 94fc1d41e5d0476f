#pragma once
// What the front end draws over the game: the adverts (interstitials are the game's own house
// adverts) with their close buttons, the minimap's frame and markers, and the F1 debug panel.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/desktop/Renderer.h"
#include "engine/core/Engine.h"
#include "engine/services/HouseAdvert.h"
#include "engine/ui/RectTransform.h"

namespace ms {
class Assets;
class LocalAdService;
struct AdOverlay;
class Minimap;
}  // namespace ms

namespace ms::app {

// The house adverts of assets/adverts, loaded once; broken cards are reported and left out. The
// card of an advert on screen rotates with the advert's sequence number. Without any card a
// plain one with the game's name stands in.
class HouseAdverts {
public:
    explicit HouseAdverts(Assets& assets);
    const HouseAdvert& cardFor(int sequence) const;
    size_t size() const { return cards_.size(); }

private:
    std::vector<std::shared_ptr<HouseAdvert>> cards_;
    HouseAdvert fallback_;
};

// Interstitials and rewarded videos cover the screen until closed (an interstitial also closes
// when its countdown runs out); banners and native adverts sit at the bottom. While an advert
// covers the screen the game gets no pointer input.
// While the settings store does not save (`why` says so in a few words), a strip at the bottom
// of the screen tells the player, so that nobody plays on believing the progress is kept.
void drawSaveNotice(ImDrawList* dl, const std::string& why, ImVec2 screen, ImFont* font);

void drawAdOverlays(ImDrawList* dl, LocalAdService& ads, const HouseAdverts& house, ImVec2 screen, ImFont* font,
                    ImVec2 mouse);
// The countdown of an interstitial, in whole seconds left (at least 1 while it is on screen);
// 0 when it has none.
int countdownSeconds(const AdOverlay& overlay);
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
// The whole framebuffer pixels inside `r` (window pixels, y up), a window pixel being `sx` by
// `sy` framebuffer pixels: those that a quad drawn over `r` surely covers.
Viewport pixelsInside(const Rect& r, float sx, float sy);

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
