/*
 * Switches objects, animators and minimap markers in response to different events. Some classes
 * mirror their own enabling and disabling, two read the "CurrentLevel" setting at their first
 * enable, HieghtRotation tests its height on each update, and changepanel applies the index that
 * SceneClick last chose.
 */
#include "game/world/Switches.h"

#include "engine/core/Engine.h"
#include "engine/kits/Minimap.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"
#include "game/level/Show.h"

void HieghtRotation::update() {
    // Exactly 11 still counts as low. Above it the trigger is set on every update, not just on the
    // one that crosses the line.
    if (transform()->position().y <= 11) return;
    ms::debugLog("EnterIn");
    if (!anim) return;
    anim->setEnabled(true);
    anim->setTrigger("air");
}

void displayobject::onEnable() { level::show(minigun); }
void displayobject::onDisable() { level::hide(minigun); }

void Hide_Minimap_Item::onEnable() { ms::Minimap::showMarker(*gameObject()); }
void Hide_Minimap_Item::onDisable() { ms::Minimap::hideMarker(*gameObject()); }

void TrafficTargetIndicator::onEnable() {
    if (done_) return;
    done_ = true;
    // The stored level replaces any value levelNo had before. When the setting is absent it
    // becomes 0, which leaves the indicator as it was.
    levelNo = ms::SettingsStore::current().getInt("CurrentLevel", 0);
    if (levelNo == 1) level::show(TargetIndicator);
}

void turnonAnimator::onEnable() {
    // The level is looked at once; a later change of the setting has no effect on this object,
    // even if it is enabled again.
    if (done_) return;
    done_ = true;
    levelNo = ms::SettingsStore::current().getInt("CurrentLevel");
    if ((levelNo == 3 || levelNo == 7) && anim) anim->setEnabled(true);
}

void changepanel::update() {
    // The panels are hidden before the chosen one is shown, so the previous choice does not stay
    // visible. As this repeats on each update, SceneClick only has to change the index.
    level::setShown(scenepanel, false);
    level::show(level::at(scenepanel, vindex));
    level::show(level::at(scenepanel, vindex != 0 ? 1 : 0));
}

void changepanel::SceneClick(std::string click) {
    // The index wraps both ways: "rght" from 1 gives 0 and "lft" from 0 gives 1. Other text leaves
    // it alone.
    if (click == "rght") {
        if (++vindex > 1) vindex = 0;
    } else if (click == "lft") {
        if (--vindex < 0) vindex = 1;
    }
}

MS_REFLECT(HieghtRotation, ms::Behaviour) { t.field("anim", &HieghtRotation::anim); }
MS_REFLECT(displayobject, ms::Behaviour) { t.field("minigun", &displayobject::minigun); }
MS_REFLECT(Hide_Minimap_Item, ms::Behaviour) {}
MS_REFLECT(TrafficTargetIndicator, ms::Behaviour) {
    t.field("TargetIndicator", &TrafficTargetIndicator::TargetIndicator);
    t.field("levelNo", &TrafficTargetIndicator::levelNo);
}
MS_REFLECT(turnonAnimator, ms::Behaviour) {
    t.field("anim", &turnonAnimator::anim);
    t.field("levelNo", &turnonAnimator::levelNo);
}
MS_REFLECT(changepanel, ms::Behaviour) {
    t.field("scenepanel", &changepanel::scenepanel);
    t.field("vindex", &changepanel::vindex);
    t.op("SceneClick", &changepanel::SceneClick);
}
