#pragma once
// The level's music: `levelMusic` on the object's own audio source, `nightMusic` instead under a
// night sky (the drawn environment's zenith no brighter than `nightSky` in any channel), and
// `bossMusic` for as long as a boss (an object with BossPresence, active and enabled) is in the
// scene; when the last boss is gone the level's loop comes back. Each switch starts the new loop
// from its beginning.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

class BossPresence;

class BattleMusic : public ms::Behaviour {
public:
    std::shared_ptr<ms::AudioClip> levelMusic;
    std::shared_ptr<ms::AudioClip> bossMusic;
    std::shared_ptr<ms::AudioClip> nightMusic;  // none: levelMusic at night too
    float nightSky = 0.08f;

    bool bossFight() const { return bossFight_; }
    void bossAppeared(BossPresence* boss);

protected:
    void start() override;
    void update() override;

private:
    void play(const std::shared_ptr<ms::AudioClip>& clip);
    bool night() const;
    std::vector<ms::Ref<BossPresence>> bosses_;
    bool bossFight_ = false, started_ = false;
};

// Marks a boss for the music: put it on the boss's root object.
class BossPresence : public ms::Behaviour {
protected:
    void onEnable() override;
};
