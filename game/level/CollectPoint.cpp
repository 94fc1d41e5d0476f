/*
 * On the touch of an object tagged Player, plays the pickup sound, raises the game manager's
 * counter and the stage's kill count, and then removes itself.
 */
#include "game/level/CollectPoint.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/GameManager.h"
#include "game/level/LevelStatistics.h"

void CollectPoint::onTriggerEnter(ms::Collider* other) {
    if (!other || !other->compareTag("Player")) return;
    if (auto* src = getComponent<ms::AudioSource>(); src && audio) src->playOneShot(audio);
    if (auto gm = GameManager::instance) {
        gm->EnemyIterator();
        if (auto stats = gm->LevelMg) stats->UpdateKillCount();
    }
    // The sound plays on this object's own source, so immediate removal would cut it off; half a
    // second leaves it time.
    ms::destroy(gameObject(), 0.5f);
}

MS_REFLECT(CollectPoint, ms::Behaviour) { t.field("audio", &CollectPoint::audio); }
