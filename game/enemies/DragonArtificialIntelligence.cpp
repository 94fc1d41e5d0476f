#include "game/enemies/DragonArtificialIntelligence.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Combat.h"

MS_REFLECT(DragonArtificialIntelligence, ms::Behaviour) {
    t.field("Navigator", &DragonArtificialIntelligence::Navigator);
    t.field("NotFoundPlayer", &DragonArtificialIntelligence::NotFoundPlayer);
    t.field("missileai", &DragonArtificialIntelligence::missileai);
    t.field("flyingsound", &DragonArtificialIntelligence::flyingsound);
    t.field("wingsup", &DragonArtificialIntelligence::wingsup);
    t.op("Dragonwingsup", &DragonArtificialIntelligence::Dragonwingsup);
}

void DragonArtificialIntelligence::onEnable() {
    if (enabledOnce_) return;
    enabledOnce_ = true;
    Navigator = getComponent<ms::NavAgent>();
    animator_ = getComponent<ms::Animator>();
}

void DragonArtificialIntelligence::update() {
    if (!NotFoundPlayer || !Navigator || !Navigator->isOnNavMesh()) return;
    if (ms::GameObject* player = combat::activePlayer()) Navigator->setDestination(player->transform()->position());
}

void DragonArtificialIntelligence::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(false);
    NotFoundPlayer = false;
    if (missileai) missileai->setActive(true);
}

void DragonArtificialIntelligence::onTriggerStay(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    ms::Vec3 at = other->gameObject()->transform()->position();
    if (glm::distance(at, transform()->position()) > 1e-3f) transform()->lookAt(at);
}

void DragonArtificialIntelligence::onTriggerExit(ms::Collider* other) {
    if (!other || !other->gameObject()->compareTag("Player")) return;
    if (Navigator) Navigator->setEnabled(true);
    NotFoundPlayer = true;
    if (missileai) missileai->setActive(false);
}

void DragonArtificialIntelligence::Dragonwingsup() {
    if (flyingsound && wingsup) flyingsound->playOneShot(wingsup);
}
