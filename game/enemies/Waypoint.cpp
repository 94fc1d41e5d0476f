/*
 * Hides a waypoint's mesh on the first enable only, so enabling it again leaves the renderer
 * alone; DrawGizmos just exposes its fields here.
 */
#include "game/enemies/Waypoint.h"

#include "engine/reflect/Reflect.h"
#include "engine/render/MeshRenderer.h"

MS_REFLECT(Waypoint, ms::Behaviour) {}

MS_REFLECT(DrawGizmos, ms::Behaviour) {
    t.field("color", &DrawGizmos::color);
    t.field("size", &DrawGizmos::size);
}

void Waypoint::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    if (auto* r = getComponent<ms::MeshRenderer>()) r->setEnabled(false);
}
