#pragma once
// A horizontal carousel of level buttons: the strip glides to the button nearest the centre
// whenever it is not being dragged, and levels beyond the open one show a lock.
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

class ScrollerHandler : public ms::PointerHandler {
public:
    ms::Ref<ms::RectTransform> panel;
    std::vector<ms::Ref<ms::Button>> btn;
    std::vector<ms::Ref<ms::GameObject>> locks;
    ms::Ref<ms::RectTransform> centre;
    std::vector<float> distance;
    bool dragging = false;
    int btnDistance = 0;
    int minButtonNum = 0;
    ms::Ref<ms::Image> Dot;
    std::vector<ms::Ref<ms::Image>> AllDots;
    int unlockedLevels = 0;

    void StartDrag();
    void EndDrag();

    // Dragging the strip itself moves it with the pointer.
    void onBeginDrag(const ms::PointerEvent&) override { StartDrag(); }
    void onDrag(const ms::PointerEvent& e) override;
    void onEndDrag(const ms::PointerEvent&) override { EndDrag(); }

protected:
    void onEnable() override;
    void update() override;

private:
    float worldX(const ms::RectTransform& rt) const;
    bool once_ = false;
};
