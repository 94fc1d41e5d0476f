#pragma once
// The UI module: routes pointer events to widgets. A pointer press hit-tests the raycast-target
// images of the active canvases front to back (higher sortingOrder first; within a canvas,
// later in the hierarchy first) and hands the press to the nearest pointer handler on the hit
// image's object or its parents. The release goes to the handler that took the press; a
// button clicks when the release is over the same button. Moving more than kDragThreshold
// pixels while pressed starts a drag.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace ms {

class Image;
class Text;

// What the desktop front end draws, in order (back to front).
struct UIDrawItem {
    enum Kind { ImageItem, TextItem } kind = ImageItem;
    Rect rect;  // screen pixels
    Color color;
    const Image* image = nullptr;
    const Text* text = nullptr;
    float scale = 1;  // canvas scale (for font sizes)
};

class UISystem final : public EngineModule {
public:
    static constexpr float kDragThreshold = 5;

    UISystem();
    ~UISystem() override;
    static UISystem& of(Engine& e);

    // The screen size of the run (RenderSystem's).
    Vec2 screenSize() const;

    // Pointer events at screen pixels; usually arrive through the InputSystem.
    void pointerDown(Vec2 p, int pointerId = 0);
    void pointerMove(Vec2 p, int pointerId = 0);
    void pointerUp(Vec2 p, int pointerId = 0);

    // The front-most raycast-target image under `p`, or null.
    Image* raycast(Vec2 p) const;

    // Presses and releases the widget at `path` ("Canvas/Controls/Fire": a root object's name,
    // then child names) as a pointer would. False with a message when there is no such active
    // object or nothing on it takes clicks; a button that is not interactable does nothing.
    bool click(const std::string& path, std::string& error);

    std::vector<UIDrawItem> drawList() const;

    // ---- keyboard and gamepad focus, on canvases with `navigation` set
    // Buttons and sliders that a pointer at their centre would reach (not covered by a dialog),
    // in reading order: top to bottom, then left to right.
    std::vector<PointerHandler*> focusables() const;
    // The focused widget, or null when none is focused or it can no longer be reached.
    PointerHandler* focused() const;
    // Moves the focus to the nearest widget in `direction` (screen pixels, y up); with nothing
    // focused yet, focuses the first widget. False when no widget can take the focus.
    bool moveFocus(Vec2 direction);
    // The next (or previous) widget in reading order, wrapping around.
    bool focusNext(bool backwards = false);
    void clearFocus() { focus_ = nullptr; }

    void sampleInput() override;  // connects to the input module if it came later

private:
    struct Press {
        Ref<PointerHandler> handler;  // first handler on the pressed object
        Ref<GameObject> object;
        Vec2 pressPosition{0}, last{0};
        bool dragging = false;
    };
    void connect();
    PointerEvent eventFor(const Press& p, Vec2 pos, const PointerHandler* h) const;
    GameObject* handlerObjectFor(Image* hit) const;

    bool reachable(PointerHandler* h) const;
    std::map<int, Press> presses_;
    Ref<PointerHandler> focus_;
    int listenerId_ = 0;
    InputSystem* input_ = nullptr;
};

}  // namespace ms
