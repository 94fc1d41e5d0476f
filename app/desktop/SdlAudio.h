#pragma once
// Plays the engine's voices on an SDL audio device. Mixing runs on SDL's audio thread; the engine
// side only adds, changes and removes voices under a lock.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <SDL.h>

#include "engine/audio/AudioSystem.h"

namespace ms::app {

class SdlAudioBackend final : public AudioBackend {
public:
    // Null (with the reason) when there is no audio device; the run then stays silent.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error);
    ~SdlAudioBackend() override;

    void start(const Voice& v) override;
    void update(const Voice& v) override;
    void stop(int voiceId) override;

    // Mixes `frames` stereo frames into `out` (overwritten) at `rate`: the device callback's
    // body, callable without a device.
    void mix(float* out, int frames, int rate);
    size_t playing() const;

    SdlAudioBackend() = default;  // for mixing without a device

private:
    struct Playing {
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // in clip samples
        float volume = 1;
        float pan = 0;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
    };
    static void callback(void* self, Uint8* stream, int len);

    mutable std::mutex mutex_;
    std::map<int, Playing> voices_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 44100;
};

}  // namespace ms::app
