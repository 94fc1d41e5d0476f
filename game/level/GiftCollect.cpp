/*
 * Pays for a gift the first time a collider tagged Player enters its trigger, then spawns the
 * effect and destroys the box.
 */
#include "game/level/GiftCollect.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/UIManager.h"
#include "game/progress/playerPreferenceManagerScript.h"

void GiftCollect::onTriggerEnter(ms::Collider* other) {
    if (collected_ || !other || !other->compareTag("Player")) return;
    collected_ = true;
    if (auto ui = UIManager::instance) {
        ui->collectcoin += 50;
        ui->giftcount += 1;
    }
    auto* t = transform();
    if (gifteffect) ms::engine().instantiate(*gifteffect, t->position(), t->rotation());
    // The UI counters and the player's gold are separate, so the 50 goes to both; either is
    // skipped if its instance is absent.
    if (auto prefs = playerPreferenceManagerScript::instance) prefs->SetTotalGolds(50);
    ms::destroy(gameObject());
}

MS_REFLECT(GiftCollect, ms::Behaviour) { t.field("gifteffect", &GiftCollect::gifteffect); }
