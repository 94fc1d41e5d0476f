#pragma once
// A sound source on an object. Its effective volume is volume x (0 when muted) x the listener
// volume (unless ignoreListenerVolume) x, for a one-shot, its volume scale; a 3D source's voices
// are further shaped by its distance and side (AudioSystem::spatial). Sounds play on
// unscaled time; a source stops its sounds when it is disabled.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"

namespace ms {

class AudioSource final : public Behaviour, public LiveListed {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;
    bool loop = false;
    bool mute = false;
    bool ignoreListenerVolume = false;
    // 0: heard the same anywhere (music, the interface); 1: a sound in the world, quieter with
    // distance from the main camera and panned to its side.
    float spatialBlend = 0;
    float minDistance = 2;    // metres within which it plays at full volume
    float maxDistance = 200;  // metres past which it is not heard

    float volume() const { return volume_; }
    void setVolume(float v);  // held within 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // held within -3..3

    void play();                      // restarts `clip` from the start
    void playDelayed(float seconds);  // unscaled seconds
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    void stop();  // the clip and every one-shot
    void pause();
    void unPause();
    bool isPlaying() const;      // the main clip (not the one-shots)
    float playbackTime() const;  // seconds into the main clip

    // The volume a sound of this source plays at now (before the one-shot scale).
    float effectiveVolume() const;

    static const std::vector<AudioSource*>& all();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    float volume_ = 1, pitch_ = 1;
    int mainVoice_ = 0;  // voice id in the AudioSystem, 0 for none
    int voices_ = 0;     // voices of this source the AudioSystem holds
    float delay_ = -1;   // pending playDelayed
    bool paused_ = false;
};

// The one global listener volume of the run (0..1).
struct AudioListener {
    // Held within 0..1 (NaN is ignored); writes {"type":"volume","value":v} when it changes.
    static void setVolume(float v);
    static float volume();
    static void setPause(bool paused);  // pauses every source
    static bool paused();
};

}  // namespace ms
