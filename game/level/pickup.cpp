/*
 * Keeps a cash total in the settings store and mirrors it in a text. start() finds the display and
 * the house by tag and hides the house; a collision then pays in, refreshes the text and shows the
 * house.
 */
#include "game/level/pickup.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/store/SettingsStore.h"

ms::Ref<ms::GameObject> pickup::house;

void pickup::start() {
    auto& e = ms::engine();
    if (auto* score = e.findWithTag("score")) cashText = score->getComponent<ms::Text>();
    // The display starts from "Totalcash" while passengers add to "TotalCash": two keys, kept
    // apart because stored games hold both.
    if (cashText) cashText->text = std::to_string(ms::SettingsStore::current().getInt("Totalcash"));
    // The reference is static, so a failed lookup leaves whatever an earlier instance stored
    // there.
    if (auto* home = e.findWithTag("home")) house = home;
    if (house) house->setActive(false);
}

void pickup::onCollisionEnter(const ms::Collision& c) {
    if (!c.gameObject || !c.gameObject->compareTag("pickup")) return;
    ms::debugLog("Pickup");
    auto& store = ms::SettingsStore::current();
    store.setInt("TotalCash", store.getInt("TotalCash") + 100);
    if (cashText) cashText->text = std::to_string(store.getInt("TotalCash"));
    if (house) house->setActive(true);
}

void pickup::Pick() {
    ms::destroy(gameObject());
    ms::debugLog("PAssenger");
}

MS_REFLECT(pickup, ms::Behaviour) {
    t.field("cashText", &pickup::cashText);
    t.field("scoretxt", &pickup::scoretxt);
    t.op("Pick", &pickup::Pick);
}
