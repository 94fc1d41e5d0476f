#pragma once
// The root of a set of widgets, drawn over the 3D view. Canvases with a higher sortingOrder are
// in front (drawn later, hit first). With a reference resolution the canvas scales its units to
// the screen: scale = 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight).
#include "engine/core/Behaviour.h"

namespace ms {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vec2 referenceResolution{0, 0};   // zero: one unit is one pixel
    float matchWidthOrHeight = 0;     // 0 width, 1 height

    float scaleFactor(Vec2 screenSize) const;
    // Live canvases, in the order they were enabled.
    static const std::vector<Canvas*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
