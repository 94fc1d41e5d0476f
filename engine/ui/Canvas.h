#pragma once
// The root of a set of widgets, drawn over the 3D view. Canvases with a higher sortingOrder are
// in front (drawn later, hit first). With a reference resolution the canvas scales its units to
// the screen: scale = 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight).
// A world-space canvas (health bars over enemies) sits in the 3D world: its rect transform's size
// times its object's scale is its size in metres, seen through the main camera. It is drawn
// behind the screen canvases and takes no pointer presses.
#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/ui/RectTransform.h"

namespace ms {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Behaviour, public LiveListed {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vec2 referenceResolution{0, 0};  // zero: one unit is one pixel
    float matchWidthOrHeight = 0;    // 0 width, 1 height
    // Keyboard and gamepad move a focus ring between its buttons (menus and dialogs, not the HUD).
    bool navigation = false;

    float scaleFactor(Vec2 screenSize) const;
    // The canvas's own rectangle in screen pixels and the pixels per canvas unit; false when a
    // world-space canvas is not in front of the main camera.
    bool rootRect(Vec2 screenSize, Rect& rect, float& scale) const;
    // Live canvases, in the order they were enabled.
    static const std::vector<Canvas*>& all();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace ms
