/*
 * Keeps the list of playing voices and mirrors every start, change and stop of one to the backend.
 * A voice takes its volume, pan and pitch from its source when it starts; refresh works them out
 * again and tells the backend only when something differs. Once a frame lateFrame fires delayed
 * plays, refreshes the voices, advances the backend, moves the positions and ends what has run
 * out. The positions are counted here, so voices end on time even when the backend plays nothing.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"

namespace ms {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    for (auto& v : voices_) backend_->stop(v.id);
}

AudioSystem& AudioSystem::of(Engine& e) { return e.requireModule<AudioSystem>("audio"); }

// Voices survive the change: each is stopped on the old backend and started on the new one with
// its present position. A null argument installs the silent backend, so backend_ is never null.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
    for (auto& v : voices_) backend_->stop(v.id);
    backend_ = b ? std::move(b) : std::make_unique<SilentAudioBackend>();
    for (auto& v : voices_) backend_->start(v);
}

void AudioSystem::setListenerVolume(float v) {
    if (std::isnan(v)) return;
    v = clamp01(v);
    // Compared after clamping, so asking for 2 while at 1 writes no event.
    if (v == listenerVolume_) return;
    listenerVolume_ = v;
    if (Engine::exists()) Engine::current().events().write("volume", {{"value", v}});
    refreshAll();
}

void AudioSystem::setPaused(bool p) {
    if (p == paused_) return;
    paused_ = p;
    refreshAll();
}

// The pointer leads into voices_ and holds only until a voice starts or stops.
const Voice* AudioSystem::voice(int id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

std::vector<const Voice*> AudioSystem::voicesOf(const std::string& clipName) const {
    std::vector<const Voice*> out;
    for (auto& v : voices_)
        if (v.clip && v.clip->name() == clipName) out.push_back(&v);
    return out;
}

std::pair<float, float> AudioSystem::spatial(const AudioSource& src) const {
    const float blend = std::clamp(src.spatialBlend, 0.0f, 1.0f);
    if (blend <= 0) return {1.0f, 0.0f};
    const Transform* ear = listener_ ? listener_() : nullptr;
    if (!ear) return {1.0f, 0.0f};
    const Vec3 to = src.transform()->position() - ear->position();
    const float d = glm::length(to);
    // The floor keeps `near` above zero, so near / d is only reached with a positive d.
    const float near = std::max(src.minDistance, 0.01f);
    // With minDistance 2 and d 8 the gain is 0.25; a blend of 0.5 then returns 0.5 + 0.5 * 0.25 =
    // 0.625.
    float gain = d <= near ? 1.0f : near / d;
    if (d > std::max(src.maxDistance, near)) gain = 0;
    // The cosine between the direction to the source and the ear's right side. At almost no
    // distance there is no direction to divide out, so the sound stays centred.
    const float pan = d > 1e-4f ? glm::dot(to / d, ear->right()) : 0.0f;
    return {1 - blend + blend * gain, std::clamp(pan * blend, -1.0f, 1.0f)};
}

int AudioSystem::startVoice(AudioSource& src, std::shared_ptr<AudioClip> clip, bool oneShot, float volumeScale) {
    if (!clip) return 0;
    Voice v;
    v.id = nextVoice_++;
    v.source = src.id();
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.loop = !oneShot && src.loop;
    // A negative or non-finite scale makes the one-shot silent; it still runs its length.
    v.volumeScale = oneShot ? std::max(0.0f, std::isfinite(volumeScale) ? volumeScale : 0.0f) : 1.0f;
    const auto [gain, pan] = spatial(src);
    v.volume = src.effectiveVolume() * v.volumeScale * gain;
    v.pan = pan;
    v.pitch = src.pitch();
    v.paused = src.paused_ || paused_;
    voices_.push_back(v);
    // refresh returns early on a count of 0, so this must keep step with voices_; stopVoice takes
    // it down again.
    ++src.voices_;
    backend_->start(voices_.back());
    return v.id;
}

void AudioSystem::stopVoice(int id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    // The source may already be gone, and then there is no count to lower.
    if (auto* src = dynamic_cast<AudioSource*>(Object::resolve(it->source))) --src->voices_;
    voices_.erase(it);
    backend_->stop(id);
}

void AudioSystem::stopVoicesOf(const AudioSource& src) {
    // The ids are gathered first because stopVoice erases from voices_, which would upset a loop
    // over it.
    std::vector<int> ids;
    for (auto& v : voices_)
        if (v.source == src.id()) ids.push_back(v.id);
    for (int id : ids) stopVoice(id);
}

void AudioSystem::refresh(const AudioSource& src) {
    // Every source is refreshed each frame, and most play nothing.
    if (src.voices_ == 0) return;
    for (auto& v : voices_) {
        if (v.source != src.id()) continue;
        const auto [gain, pan] = spatial(src);
        float vol = src.effectiveVolume() * v.volumeScale * gain;
        bool paused = src.paused_ || paused_;
        bool loop = v.oneShot ? false : src.loop;
        if (vol == v.volume && pan == v.pan && src.pitch() == v.pitch && paused == v.paused && loop == v.loop) continue;
        v.volume = vol;
        v.pan = pan;
        v.pitch = src.pitch();
        v.paused = paused;
        v.loop = loop;
        backend_->update(v);
    }
}

void AudioSystem::refreshAll() {
    for (AudioSource* s : AudioSource::all()) refresh(*s);
}

void AudioSystem::lateFrame() {
    float dt = Engine::exists() ? Engine::current().unscaledDeltaTime() : 0.0f;
    // Walks a copy, so that play() cannot disturb the loop by changing the list of sources.
    for (AudioSource* s : std::vector<AudioSource*>(AudioSource::all())) {
        if (s->delay_ < 0) continue;
        s->delay_ -= dt;
        if (s->delay_ <= 0) {
            s->delay_ = -1;
            s->play();
        }
    }
    refreshAll();  // picks up fields set directly (mute, loop)
    // Comes before the ending of voices below, so a backend that mixes here still gets the last
    // stretch of a finishing sound.
    backend_->advance(dt);
    std::vector<int> ended;
    for (auto& v : voices_) {
        auto* src = dynamic_cast<AudioSource*>(Object::resolve(v.source));
        if (!src || !src->isActiveAndEnabled()) {
            ended.push_back(v.id);
            continue;
        }
        if (v.paused) continue;
        float len = v.clip->length();
        // A negative pitch uses up the clip as fast as a positive one; at pitch 0 the voice stays
        // until it is stopped.
        v.position += dt * std::abs(v.pitch);
        if (v.position < len) continue;
        // The overshoot is kept: a 1.5 s clip at 1.6 s goes on from 0.1 s. An empty clip cannot
        // loop and ends.
        if (v.loop && len > 0) v.position = std::fmod(v.position, len);
        else ended.push_back(v.id);
    }
    for (int id : ended) stopVoice(id);
}

}  // namespace ms
