/*
 * Moves a strip of level buttons so that the one nearest the centre marker settles there. The
 * first enable measures the button spacing and shows the locks. After that, each update picks the
 * nearest button and, unless a drag is running, eases the strip towards that button's place. The
 * target formula expects evenly spaced buttons, with button 0 centred when the strip's x is 0.
 */
#include "game/frontend/ScrollerHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/frontend/MenuCommon.h"

void ScrollerHandler::onEnable() {
    if (once_) return;
    once_ = true;
    ms::engine().setTimeScale(1);
    distance.assign(btn.size(), 0.0f);
    if (btn.size() >= 2 && btn[0] && btn[1]) {
        auto* r0 = btn[0]->gameObject()->getComponent<ms::RectTransform>();
        auto* r1 = btn[1]->gameObject()->getComponent<ms::RectTransform>();
        if (r0 && r1) btnDistance = static_cast<int>(std::fabs(r1->anchoredPosition.x - r0->anchoredPosition.x));
    }
    unlockedLevels = frontend::store().getInt("Unlocked", 0);
    // With 2 stored, locks from index 3 on are shown and 0 to 2 are left as they are. The check on
    // i covers a stored value below -1.
    for (int i = unlockedLevels + 1; i < static_cast<int>(locks.size()); ++i)
        if (i >= 0) frontend::show(locks[static_cast<size_t>(i)]);
}

// The horizontal centre on screen; widgets have no other world position here.
float ScrollerHandler::worldX(const ms::RectTransform& rt) const {
    return rt.screenRect(ms::UISystem::of(ms::engine()).screenSize()).center().x;
}

void ScrollerHandler::update() {
    if (!centre || !panel) return;
    // The button list may have changed size since the first enable.
    distance.resize(btn.size(), 0.0f);
    const float c = worldX(*centre);
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < btn.size(); ++i) {
        auto* rt = btn[i] ? btn[i]->gameObject()->getComponent<ms::RectTransform>() : nullptr;
        // A missing button gets an infinite distance, so it cannot beat a real one.
        distance[i] = rt ? std::fabs(c - worldX(*rt)) : std::numeric_limits<float>::infinity();
        if (distance[i] <= best) {  // a tie goes to the later button
            best = distance[i];
            minButtonNum = static_cast<int>(i);
        }
    }
    if (!dragging) {
        // Button 2 at a spacing of 300 gives a target of -600.
        const float target = -static_cast<float>(minButtonNum) * static_cast<float>(btnDistance);
        float& x = panel->anchoredPosition.x;
        // A 0.02 second frame covers a tenth of the remaining way. The cap at 1 stops frames
        // longer than 0.2 seconds from overshooting.
        x += (target - x) * std::min(1.0f, ms::deltaTime() * 5.0f);
    }
}

void ScrollerHandler::onDrag(const ms::PointerEvent& e) {
    if (!panel) return;
    float scale = 1;
    if (auto* cv = panel->canvas()) scale = cv->scaleFactor(ms::UISystem::of(ms::engine()).screenSize());
    // Pointer movement is divided by the canvas scale so the strip keeps up with the pointer: at
    // scale 2, a delta of 10 moves it by 5.
    panel->anchoredPosition.x += e.delta.x / (scale > 0 ? scale : 1);
}

void ScrollerHandler::StartDrag() { dragging = true; }
void ScrollerHandler::EndDrag() { dragging = false; }

MS_REFLECT(ScrollerHandler, ms::PointerHandler) {
    using S = ScrollerHandler;
    t.field("panel", &S::panel);
    t.field("btn", &S::btn);
    t.field("locks", &S::locks);
    t.field("centre", &S::centre);
    t.field("distance", &S::distance);
    t.field("dragging", &S::dragging);
    t.field("btnDistance", &S::btnDistance);
    t.field("minButtonNum", &S::minButtonNum);
    t.field("Dot", &S::Dot);
    t.field("AllDots", &S::AllDots);
    t.field("unlockedLevels", &S::unlockedLevels);
    t.op("StartDrag", &S::StartDrag);
    t.op("EndDrag", &S::EndDrag);
}
