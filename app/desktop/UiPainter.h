#pragma once
// Draws the canvases' widgets with Dear ImGui draw lists at their rects: images (colour, sprite,
// fill), texts, buttons in their normal, pressed and non-interactable looks, and sliders.
#include <map>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/core/Engine.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ms {
class Slider;
class Text;
}

namespace ms::app {

// The part of `r` a horizontally or vertically filled image covers (screen pixels, y up).
Rect linearFill(const Rect& r, FillMethod method, int origin, float amount);
// The triangle fan (centre first, then the rim in order) that a radially filled image covers;
// empty for an amount of 0 or a linear method.
std::vector<Vec2> radialFill(const Rect& r, FillMethod method, int origin, bool clockwise, float amount);

// How a button's image is tinted: pressed and non-interactable looks, as on a phone.
Color buttonTint(bool interactable, bool pressed, bool hovered);

// Sprite textures, loaded once from the assets folder.
class TextureCache {
public:
    explicit TextureCache(Assets& assets) : assets_(assets) {}
    ~TextureCache();
    struct Texture {
        unsigned id = 0;   // GL name; 0 when it could not be loaded
        int width = 0, height = 0;
    };
    const Texture& get(const std::string& file);

private:
    Assets& assets_;
    std::map<std::string, Texture> textures_;
};

class UiPainter {
public:
    UiPainter(Engine& engine, TextureCache& textures) : engine_(engine), textures_(textures) {}
    // `font` is drawn scaled to each text's size; `pointer` (screen pixels, y up) gives hover.
    void draw(ImDrawList* dl, ImFont* font, Vec2 screen, Vec2 pointer);

private:
    void drawImage(ImDrawList* dl, const Image& img, const Rect& r, Color c, float screenH);
    void drawText(ImDrawList* dl, ImFont* font, const Text& t, const Rect& r, float scale, float screenH);
    void drawSlider(ImDrawList* dl, const Slider& s, const Rect& r, float screenH);
    Engine& engine_;
    TextureCache& textures_;
};

}  // namespace ms::app
