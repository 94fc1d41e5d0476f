/*
 * Builds a running engine with the presentation modules, a fixed screen size and a canvas, so UI
 * tests can work on real widgets. Tests add widgets, feed pointer events to `input` and call
 * `frame` to have them handled, then read the result from the components or from `ui`. Engine
 * events of type "log" gather in `logs` on the way.
 */
#pragma once
// A screen of 800 x 600 with one canvas, and helpers to add widgets and to press the pointer.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Modules.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace mstest {

struct UiScreen {
    ms::Engine engine;
    ms::InputSystem* input = nullptr;
    ms::UISystem* ui = nullptr;
    ms::GameObject* canvas = nullptr;
    std::vector<std::string> logs;

    UiScreen() {
        ms::addPresentationModules(engine);
        input = engine.module<ms::InputSystem>();
        ui = engine.module<ms::UISystem>();
        engine.module<ms::RenderSystem>()->setScreenSize({800, 600});
        // The listener keeps `this`, so a UiScreen has to stay at the address where it was built.
        engine.events().addListener([this](const nlohmann::json& j) {
            if (j.value("type", "") == "log") logs.push_back(j.value("text", ""));
        });
        canvas = engine.createObject("Canvas");
        canvas->addComponent<ms::Canvas>();
    }
    // A widget with an image, centred at `center` (pixels from the bottom-left), of `size`.
    ms::GameObject* widget(const std::string& name, ms::Vec2 center, ms::Vec2 size, ms::GameObject* parent = nullptr) {
        auto* go = engine.createObject(name, (parent ? parent : canvas)->transform());
        auto* rt = go->addComponent<ms::RectTransform>();
        // With both anchors on the parent's bottom-left corner, `anchoredPosition` is a plain
        // offset from that corner and `sizeDelta` is the full size. Center {300, 400} with size
        // {150, 60} covers x 225 to 375 and y 370 to 430.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        go->addComponent<ms::Image>();
        return go;
    }
    void frame() { engine.runFrame(1.0 / 60); }
    void tap(ms::Vec2 down, ms::Vec2 up, int id = 0) {
        // Press, move and release all go in before one frame, so a tap never shows a held state;
        // tests that need one send the events themselves.
        input->pointerDown(down.x, down.y, id);
        if (up != down) input->pointerMove(up.x, up.y, id);
        input->pointerUp(up.x, up.y, id);
        frame();
    }
};

}  // namespace mstest
