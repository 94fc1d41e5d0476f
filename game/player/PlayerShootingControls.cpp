#include "game/player/PlayerShootingControls.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"

void PlayerShootingControls::healthgainanimation() {
    // The power layer (8) carries the pose.
    if (auto* a = gameObject()->getComponentInChildren<ms::Animator>()) {
        a->setLayerWeight(8, 1);
        a->setBool("health", true);
    }
}

MS_REFLECT(PlayerShootingControls, ms::Behaviour) {
    t.op("healthgainanimation", &PlayerShootingControls::healthgainanimation);
}
