/*
 * Shows, hides or flips one game object for a button; each of the three operations goes through
 * target(), so they act on the same object.
 */
#include "game/frontend/PanelSwitch.h"

#include "engine/reflect/Reflect.h"

ms::GameObject* PanelSwitch::target() { return panel ? panel.get() : gameObject(); }

void PanelSwitch::Open() { target()->setActive(true); }
void PanelSwitch::Close() { target()->setActive(false); }
void PanelSwitch::Toggle() { target()->setActive(!target()->activeSelf()); }

MS_REFLECT(PanelSwitch, ms::Behaviour) {
    t.field("panel", &PanelSwitch::panel);
    t.op("Open", &PanelSwitch::Open);
    t.op("Close", &PanelSwitch::Close);
    t.op("Toggle", &PanelSwitch::Toggle);
}
