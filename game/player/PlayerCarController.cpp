#include "game/player/PlayerCarController.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(PlayerCarController, ms::Behaviour) {
    t.field("player_Bullet", &PlayerCarController::player_Bullet);
    t.field("bulletEffect", &PlayerCarController::bulletEffect);
    t.field("bullets_spawnPoints", &PlayerCarController::bullets_spawnPoints);
    t.field("deadPlayer", &PlayerCarController::deadPlayer);
    t.op("FireBullet", &PlayerCarController::FireBullet);
}

void PlayerCarController::FireBullet(bool) {
    // The fire button reaches every car body; only the one being driven shoots.
    if (!isActiveAndEnabled()) return;
    ms::Transform* muzzle[2] = {nullptr, nullptr};
    for (size_t i = 0; i < 2 && i < bullets_spawnPoints.size(); ++i) muzzle[i] = bullets_spawnPoints[i].get();
    for (ms::Transform* m : muzzle)
        if (m) combat::spawn(player_Bullet, m->position(), m->rotation());
    for (ms::Transform* m : muzzle)
        if (m) combat::spawn(bulletEffect, m->position(), m->rotation(), 1.0f);
}

void PlayerCarController::update() {
    float health = 0;
    // Removal happens at the end of the frame; the flag keeps a second wreck from a later frame's
    // check should the removal be held up.
    if (wrecked_ || !combat::playerHealth(health) || health > 0) return;
    wrecked_ = true;
    ms::Transform* t = transform();
    combat::spawn(deadPlayer, t->position(), t->rotation());
    ms::destroy(gameObject());
}
