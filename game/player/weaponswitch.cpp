/*
 * Keeps at most one child active and steps to the next on request. SwitchWeapon only raises tru
 * and update acts on it, so several requests before one update move a single step.
 */
#include "game/player/weaponswitch.h"

#include "engine/reflect/Reflect.h"

MS_REFLECT(weaponswitch, ms::Behaviour) {
    t.field("selectedweapon", &weaponswitch::selectedweapon);
    t.field("tru", &weaponswitch::tru);
    t.op("SwitchWeapon", &weaponswitch::SwitchWeapon);
}

void weaponswitch::awake() { selectWeapon(); }

void weaponswitch::SwitchWeapon() { tru = true; }

void weaponswitch::update() {
    if (!tru) return;
    tru = false;
    const int before = selectedweapon;
    // With 15 children last is 3, so the index runs 0, 1, 2, 3 and back to 0.
    const int last = transform()->childCount() - 12;
    selectedweapon = selectedweapon < last ? selectedweapon + 1 : 0;
    if (selectedweapon != before) selectWeapon();
}

void weaponswitch::selectWeapon() {
    ms::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->child(i)->gameObject()->setActive(i == selectedweapon);
}
