/*
 * Swaps a landing model for a fresh robot in two steps: a trigger contact with layer 0 sets the
 * "land" flag, and landingsuccess(), registered by name, later spawns `player` and hides this
 * object.
 */
#include "game/player/Robot_Landing.h"

#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(Robot_Landing, ms::Behaviour) {
    t.field("player", &Robot_Landing::player);
    t.field("effect", &Robot_Landing::effect);
    t.op("landingsuccess", &Robot_Landing::landingsuccess);
}

void Robot_Landing::awake() { anim_ = getComponent<ms::Animator>(); }

void Robot_Landing::onTriggerEnter(ms::Collider* other) {
    if (!other || other->gameObject()->layer() != 0) return;
    if (anim_) anim_->setBool("land", true);
}

void Robot_Landing::landingsuccess() {
    ms::Transform* t = transform();
    // The dust sits flat on the ground under the model's fourth child.
    if (ms::Transform* marker = t->child(3)) {
        // Only x and z come from the marker; its height is ignored in favour of a fixed -0.02.
        ms::Vec3 at = marker->position();
        combat::spawn(effect, ms::Vec3(at.x, -0.02f, at.z), ms::quatFromEuler(ms::Vec3(90, 0, 0)), 1.5f);
    }
    combat::spawn(player, t->position(), t->rotation());
    gameObject()->setActive(false);
}
