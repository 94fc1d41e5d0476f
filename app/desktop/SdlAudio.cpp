#include "app/desktop/SdlAudio.h"

#include <algorithm>
#include <cmath>

namespace ms::app {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto backend = std::make_unique<SdlAudioBackend>();
    SDL_AudioSpec want{}, have{};
    want.freq = AudioClip::kDefaultRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = backend.get();
    backend->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (backend->device_ == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // The device opens paused, so the rate it really got is stored before the first callback can
    // read it.
    backend->rate_ = have.freq;
    SDL_PauseAudioDevice(backend->device_, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing the device ends the callbacks before the mutex and the voices they use are
    // destroyed.
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioBackend::start(const Voice& v) {
    if (!v.clip || v.clip->frames() == 0) return;
    v.clip->decode();  // here, not on the sound thread
    std::lock_guard lock(mutex_);
    Playing& p = voices_[v.id];
    p.clip = v.clip;
    p.position = static_cast<double>(v.position) * v.clip->sampleRate;
    p.volume = v.volume;
    p.pan = v.pan;
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.paused = v.paused;
}

void SdlAudioBackend::update(const Voice& v) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(v.id);
    // An unknown id is ignored. For a known one the position is left alone, so a volume change
    // doesn't make the sound jump.
    if (it == voices_.end()) return;
    it->second.volume = v.volume;
    it->second.pan = v.pan;
    it->second.pitch = v.pitch;
    it->second.paused = v.paused;
    it->second.loop = v.loop;
}

void SdlAudioBackend::stop(int voiceId) {
    std::lock_guard lock(mutex_);
    voices_.erase(voiceId);
}

size_t SdlAudioBackend::playing() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void SdlAudioBackend::mix(float* out, int frames, int rate) {
    std::fill(out, out + 2 * frames, 0.f);
    std::lock_guard lock(mutex_);
    // A finished voice stays quiet until the engine ends it on its own clock.
    for (auto& [id, p] : voices_) {
        const AudioClip& clip = *p.clip;
        const double n = static_cast<double>(clip.frames());
        // A negative or absurd pitch would run backwards or skip the whole clip in one sample.
        const double step = std::clamp(static_cast<double>(p.pitch), 0.0, 8.0) * p.clip->sampleRate / rate;
        if (p.paused) continue;
        for (int f = 0; f < frames; ++f) {
            if (p.position >= n) {
                if (!p.loop) break;
                p.position = std::fmod(p.position, n);
            }
            const auto at = static_cast<size_t>(p.position);
            // Panned by a constant-power law (a sound to one side keeps its loudness), and
            // unchanged in the middle; a stereo clip keeps its own sides.
            out[2 * f] += clip.sample(at, 0) * p.volume * std::sqrt(1 - p.pan);
            out[2 * f + 1] += clip.sample(at, 1) * p.volume * std::sqrt(1 + p.pan);
            p.position += step;
        }
    }
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void SdlAudioBackend::callback(void* self, Uint8* stream, int len) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    // SDL counts bytes: 8192 bytes are 1024 frames of two 4-byte floats.
    b->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)), b->rate_);
}

}  // namespace ms::app
