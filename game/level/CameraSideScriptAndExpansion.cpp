/*
 * Fits an object to an orthographic view in two steps: start moves it to an edge or corner when
 * the mode is All, and a tenth of a second later expand stretches it between the two markers. The
 * second step is scheduled in every mode and depends on myExpansion and the markers alone. Neither
 * step repeats by itself, so a later change of screen shape is not followed.
 */
#include "game/level/CameraSideScriptAndExpansion.h"

#include <glm/geometric.hpp>

#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"

void CameraSideScriptAndExpansion::start() {
    // A camera set beforehand is kept; the main camera only fills the gap.
    if (!mycam) mycam = ms::Camera::main();
    if (Mode == ExpansionMode::All && mycam) {
        // The orthographic size is half the view's height, so w is half its width. Size 5 and
        // aspect 1.6 give w = 8: left -8, right 8, top 5, bottom -5, each moved by its offset. The
        // camera's own position is not added, so the edges hold for a camera at x and y 0.
        const float h = mycam->orthographicSize;
        const float w = mycam->aspectFor(ms::RenderSystem::of(ms::engine()).screenSize()) * h;
        const float left = xOffset - w, right = w + xOffset, top = h + yOffset, bottom = yOffset - h;
        ms::Vec3 p = transform()->position();
        switch (screenEdge) {
            // LEFT, RIGHT and TOP set one coordinate and keep the other where the scene put it;
            // the corners set both.
            case ScreenEdge::LEFT: p.x = left; break;
            case ScreenEdge::RIGHT: p.x = right; break;
            case ScreenEdge::TOP: p.y = top; break;
            case ScreenEdge::BOTTOM:
                p.x += xOffset;
                p.y = bottom;
                break;
            case ScreenEdge::TOPLEFT:
                p.x = left;
                p.y = top;
                break;
            case ScreenEdge::TOPRIGHT:
                p.x = right;
                p.y = top;
                break;
            case ScreenEdge::BOTTOMLEFT:
                p.x = left;
                p.y = bottom;
                break;
            case ScreenEdge::BOTTOMRIGHT:
                p.x = right;
                p.y = bottom;
                break;
        }
        transform()->setPosition(p);
    }
    // Waits for the markers, which may be placed by their own start.
    invoke(&CameraSideScriptAndExpansion::expand, 0.1f);
}

void CameraSideScriptAndExpansion::expand() {
    // With either marker missing the object keeps its scale.
    if (!walltoporright || !wallbottomorleft) return;
    // The distance is used directly as a local scale, which fits an object one unit long under an
    // unscaled parent.
    const float d = glm::distance(walltoporright->position(), wallbottomorleft->position());
    ms::Vec3 s = transform()->localScale();
    switch (myExpansion) {
        // Markers 10 apart give 10.85, or 11.5 for a shadow; vertically they give 10 or 11.5. The
        // other axes keep their scale.
        case ExpansionState::HORIZONTAL: s.x = d + (isShadow ? 1.5f : 0.85f); break;
        case ExpansionState::VERTICAL: s.y = isShadow ? d + 1.5f : d; break;
        case ExpansionState::NONE: return;
    }
    transform()->setLocalScale(s);
}

MS_ENUM(ExpansionState, {"NONE", ExpansionState::NONE}, {"HORIZONTAL", ExpansionState::HORIZONTAL},
        {"VERTICAL", ExpansionState::VERTICAL});
MS_ENUM(ExpansionMode, {"All", ExpansionMode::All}, {"EXPAND", ExpansionMode::EXPAND},
        {"SETPOSITION", ExpansionMode::SETPOSITION});
MS_ENUM(ScreenEdge, {"LEFT", ScreenEdge::LEFT}, {"RIGHT", ScreenEdge::RIGHT}, {"TOP", ScreenEdge::TOP},
        {"BOTTOM", ScreenEdge::BOTTOM}, {"TOPLEFT", ScreenEdge::TOPLEFT}, {"TOPRIGHT", ScreenEdge::TOPRIGHT},
        {"BOTTOMLEFT", ScreenEdge::BOTTOMLEFT}, {"BOTTOMRIGHT", ScreenEdge::BOTTOMRIGHT});

using C = CameraSideScriptAndExpansion;
MS_REFLECT(CameraSideScriptAndExpansion, ms::Behaviour) {
    t.field("myExpansion", &C::myExpansion);
    t.field("Mode", &C::Mode);
    t.field("walltoporright", &C::walltoporright);
    t.field("wallbottomorleft", &C::wallbottomorleft);
    t.field("screenEdge", &C::screenEdge);
    t.field("xOffset", &C::xOffset);
    t.field("yOffset", &C::yOffset);
    t.field("mycam", &C::mycam);
    t.field("isShadow", &C::isShadow);
    t.field("useAspectRatio", &C::useAspectRatio);
    t.op("expand", &C::expand);
}
