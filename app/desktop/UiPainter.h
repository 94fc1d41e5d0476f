#pragma once
// Draws the canvases' widgets with Dear ImGui draw lists at their rects: images (colour, sprite,
// fill), texts, buttons in their normal, pressed and non-interactable looks, and sliders.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/core/Engine.h"
#include "engine/core/HolderList.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace ms {
class Slider;
class Text;
}  // namespace ms

namespace ms::app {

// The part of `r` a horizontally or vertically filled image covers (screen pixels, y up).
Rect linearFill(const Rect& r, FillMethod method, int origin, float amount);
// The triangle fan (centre first, then the rim in order) that a radially filled image covers;
// empty for an amount of 0 or a linear method.
std::vector<Vec2> radialFill(const Rect& r, FillMethod method, int origin, bool clockwise, float amount);

// WCAG contrast ratio of two opaque colours (1 to 21).
float contrastRatio(const Color& a, const Color& b);
// The outline drawn around a text of colour `c` so that it reads on any background.
Color outlineFor(const Color& c);
// The vector icon drawn on an on-screen control by its object name; empty when it has none.
std::string iconFor(const std::string& objectName);
// The hint of the key that works a control on the desktop ("Q", "Esc"); empty when none.
std::string keyHintFor(const std::string& objectName);

// The touch stick as drawn: a round base where the stick rests and a knob where the thumb has
// pulled it. `knobRect` is the stick's own rect, which follows the drag; `value` is its -1..1
// offset and `movementRange` its reach in pixels. Screen pixels, y up.
struct StickShape {
    Vec2 base;
    float baseRadius = 0;
    Vec2 knob;
    float knobRadius = 0;
};
StickShape stickShape(const Rect& knobRect, Vec2 value, float movementRange);

// How a button's image is tinted: pressed and non-interactable looks, as on a phone.
Color buttonTint(bool interactable, bool pressed, bool hovered);

// Sprite textures, loaded once from the assets folder.
class TextureCache {
public:
    explicit TextureCache(Assets& assets) : assets_(assets) {}
    ~TextureCache();
    struct Texture {
        unsigned id = 0;  // GL name; 0 when it could not be loaded
        int width = 0, height = 0;
        bool opaque = false;  // every pixel's alpha is full
    };
    const Texture& get(const std::string& file);

private:
    Assets& assets_;
    std::map<std::string, Texture> textures_;
};

// Outlined text lines rendered once into textures and reused while they stay the same: a frame
// then blends each line as one quad instead of five copies of every glyph. Lines not drawn for
// `kKeepFrames` frames are dropped.
class TextRunCache {
public:
    static constexpr unsigned kKeepFrames = 90;
    TextRunCache() = default;
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;
    ~TextRunCache();
    // Draws the line [s, e) at `at` (whole pixels) with outline offset `o` (whole pixels); false
    // when it cannot be cached (no framebuffers, too large), and the caller draws it directly.
    bool draw(ImDrawList* dl, ImFont* font, float size, ImVec2 at, float width, float o, ImU32 colour, ImU32 edge,
              const char* s, const char* e);
    // Ends a frame: drops the lines not drawn lately.
    void endFrame();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        unsigned texture = 0;
        int width = 0, height = 0, pad = 0;
        int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;  // what the glyphs cover: pixels from the top left
        unsigned lastUsed = 0;
    };
    bool render(Entry& entry, ImFont* font, float size, ImVec2 at, float width, float o, ImU32 colour, ImU32 edge,
                const char* s, const char* e);
    std::map<std::string, Entry> entries_;
    std::unique_ptr<ImDrawList> scratch_;
    unsigned fbo_ = 0;
    unsigned frame_ = 0;
    bool broken_ = false;
};

// Runs of plain colour (images without a picture, the edge tint) drawn with a program that takes
// the vertex colour alone, as ImGui's own gives it over its white texel, so that their pixels
// cost no texture lookup; opaque runs are drawn without blending too. Each run is bracketed in
// the draw list by `begin` and `end`, which put back only what a run changed.
class SolidFills {
public:
    SolidFills() = default;
    SolidFills(const SolidFills&) = delete;
    SolidFills& operator=(const SolidFills&) = delete;
    ~SolidFills();
    void begin(ImDrawList* dl, bool opaque);
    void end(ImDrawList* dl);

private:
    struct Mode {
        SolidFills* owner;
        bool opaque;
    };
    static void use(const ImDrawList*, const ImDrawCmd* cmd);
    static void restore(const ImDrawList*, const ImDrawCmd* cmd);
    bool build(unsigned imguiProgram);
    Mode blended_{this, false}, opaque_{this, true};
    unsigned program_ = 0, imguiProgram_ = 0;
    int proj_ = -1, imguiProj_ = -1;  // where each program takes its projection
    bool broken_ = false;
};

class UiPainter {
public:
    UiPainter(Engine& engine, TextureCache& textures) : engine_(engine), textures_(textures) {}
    // Draws `items` (the UI system's draw list). `font` is drawn scaled to each text's size;
    // `pointer` (screen pixels, y up) gives hover.
    void draw(ImDrawList* dl, ImFont* font, Vec2 screen, Vec2 pointer, const std::vector<UIDrawItem>& items);
    // The rects (screen pixels, y up) that `draw` of the same items will paint over with opaque
    // images, hiding whatever is under them.
    std::vector<Rect> opaqueRects(const std::vector<UIDrawItem>& items, Vec2 pointer);
    // The last input came from a finger: the touch stick shows and the key hints hide. A
    // portrait window counts as a phone and shows the touch stick too.
    void setTouchInput(bool touch) { touchInput_ = touch; }
    bool touchControlsShown(Vec2 screen) const { return touchInput_ || screen.y > screen.x; }

private:
    // An image's colour as drawn, its button's look included.
    static Color imageColor(const UIDrawItem& item, Vec2 pointer);
    // The sprite's picture, when it has one that loads.
    const TextureCache::Texture* spriteTexture(const Image& img);
    void drawImage(ImDrawList* dl, const Image& img, const Rect& r, Color c, float screenH);
    void drawText(ImDrawList* dl, ImFont* font, const Text& t, const Rect& r, float scale, float screenH);
    void drawSlider(ImDrawList* dl, const Slider& s, const Rect& r, float screenH);
    void drawMeter(ImDrawList* dl, const Slider& s, const Rect& r, float screenH);
    void drawStick(ImDrawList* dl, const StickShape& s, Color c, float screenH);
    void drawVignette(ImDrawList* dl, const Rect& r, Color c, float screenH);
    void drawButtonDecor(ImDrawList* dl, ImFont* font, const GameObject& go, const Rect& r, Color under, bool keyHints,
                         float screenH);
    Engine& engine_;
    TextureCache& textures_;
    TextRunCache texts_;
    SolidFills solid_;
    bool touchInput_ = false;
    HolderList<Slider> sliders_;
};

}  // namespace ms::app
