#pragma once
// The audio module: keeps the voices that play (each a clip from a source, at an effective
// volume), ends them when their clip runs out, and mirrors them to a backend. Headless runs use
// the silent backend, which plays nothing; the desktop front end plugs in an SDL backend.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace ms {

class AudioSource;

struct Voice {
    int id = 0;
    ObjectId source;  // the AudioSource
    std::shared_ptr<AudioClip> clip;
    bool oneShot = false;
    bool loop = false;
    float volumeScale = 1;  // one-shot scale
    float volume = 0;       // effective volume now (with the distance, for 3D sources)
    float pan = 0;          // -1 left .. 1 right of the listener, 0 for 2D sources
    float pitch = 1;
    float position = 0;  // seconds into the clip
    bool paused = false;
};

// What a backend is told. Volumes are effective volumes (0..1).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void start(const Voice& v) = 0;
    virtual void update(const Voice& v) = 0;  // volume, pitch or pause changed
    virtual void stop(int voiceId) = 0;
    // Engine time moved on by `seconds` (unscaled): a backend without a device of its own mixes
    // then. Device backends mix on their own clock and ignore it.
    virtual void advance(float seconds) {}
};

class SilentAudioBackend final : public AudioBackend {
public:
    void start(const Voice&) override {}
    void update(const Voice&) override {}
    void stop(int) override {}
};

class AudioSystem final : public EngineModule {
public:
    AudioSystem();
    ~AudioSystem() override;
    static AudioSystem& of(Engine& e);

    void setBackend(std::unique_ptr<AudioBackend> b);
    AudioBackend& backend() { return *backend_; }

    // Where sounds are heard from: asked, whenever a voice starts or changes, for the transform
    // whose position and right side place the listener (the composition root hands it the main
    // camera's). Without one, or while it gives none, every source sounds as a 2D one.
    void setListener(std::function<const Transform*()> where) { listener_ = std::move(where); }

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v);
    bool paused() const { return paused_; }
    void setPaused(bool p);

    // Voices now playing, in start order.
    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* voice(int id) const;
    // Voices of a clip by name (for tests and probes).
    std::vector<const Voice*> voicesOf(const std::string& clipName) const;

    int startVoice(AudioSource& src, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale);
    void stopVoice(int id);
    void stopVoicesOf(const AudioSource& src);
    // Recomputes the volumes of a source's voices (after volume, mute, pitch changes).
    void refresh(const AudioSource& src);

    void lateFrame() override;  // advances voices by the unscaled frame time

    // How a source's place towards the listener shapes its sound: the gain of
    // its distance (1 inside minDistance, falling as minDistance / distance, 0 past maxDistance)
    // and its pan, both blended by spatialBlend. 2D sources (spatialBlend 0) get {1, 0}.
    std::pair<float, float> spatial(const AudioSource& src) const;

private:
    void refreshAll();
    std::unique_ptr<AudioBackend> backend_;
    std::function<const Transform*()> listener_;
    std::vector<Voice> voices_;
    float listenerVolume_ = 1;
    bool paused_ = false;
    int nextVoice_ = 1;
};

}  // namespace ms
