/*
 * Chooses one looping clip from the bosses present and the sky, and checks the choice each frame.
 * Bosses add themselves on enable or are found by start(), and update() drops those gone or
 * disabled before deciding, so a disabled boss returns to the list when it is enabled again.
 */
#include "game/world/BattleMusic.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Environment.h"

MS_REFLECT(BattleMusic, ms::Behaviour) {
    t.field("levelMusic", &BattleMusic::levelMusic);
    t.field("bossMusic", &BattleMusic::bossMusic);
    t.field("nightMusic", &BattleMusic::nightMusic);
    t.field("nightSky", &BattleMusic::nightSky);
}

MS_REFLECT(BossPresence, ms::Behaviour) {}

void BattleMusic::bossAppeared(BossPresence* boss) {
    // A boss can arrive both from its own onEnable() and from the scan in start(); it is listed
    // once.
    if (std::find(bosses_.begin(), bosses_.end(), ms::Ref<BossPresence>(boss)) == bosses_.end())
        bosses_.emplace_back(boss);
}

void BattleMusic::start() {
    // Bosses that stood in the scene before the music did.
    for (BossPresence* b : ms::engine().findObjectsOfType<BossPresence>()) bossAppeared(b);
    started_ = true;
    update();
}

void BattleMusic::update() {
    if (!started_) return;
    bosses_.erase(std::remove_if(bosses_.begin(), bosses_.end(),
                                 [](const ms::Ref<BossPresence>& b) { return !b || !b->isActiveAndEnabled(); }),
                  bosses_.end());
    // Without a boss clip a boss changes nothing, and the level or night loop goes on.
    const bool boss = !bosses_.empty() && bossMusic;
    auto* source = getComponent<ms::AudioSource>();
    if (!source) return;
    // The level (and its sky) may be switched on after the music has started.
    const auto& loop = night() && nightMusic ? nightMusic : levelMusic;
    // Outside a boss fight the loop is compared each frame, so a sky that turns dark swaps the
    // music mid-level.
    if (boss != bossFight_ || !source->clip || (!boss && source->clip != loop)) {
        bossFight_ = boss;
        play(boss ? bossMusic : loop);
    }
}

bool BattleMusic::night() const {
    const ms::Environment* env = ms::Environment::active();
    if (!env) return false;
    const ms::Color& z = env->skyZenith;
    // The brightest channel decides: with nightSky at 0.08, a zenith of (0.02, 0.03, 0.09) is not
    // night.
    return std::max({z.r, z.g, z.b}) <= nightSky;
}

void BattleMusic::play(const std::shared_ptr<ms::AudioClip>& clip) {
    auto* source = getComponent<ms::AudioSource>();
    // A clip already set is left as it is rather than started over.
    if (!clip || source->clip == clip) return;
    source->clip = clip;
    source->loop = true;
    source->play();
}

void BossPresence::onEnable() {
    if (auto* music = ms::engine().findObjectOfType<BattleMusic>()) music->bossAppeared(this);
}
