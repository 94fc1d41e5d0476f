/*
 * Holds a source's settings and intent, while the AudioSystem owns the voices that sound. The
 * source remembers only the id of its main voice and looks it up when asked about playback.
 * Setters and pause push changes to running voices through refresh. Starting a sound goes through
 * sys(), whereas most other calls look the module up and do without it when there is none.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/reflect/ReflectProperty.h"

namespace ms {

namespace {
AudioSystem& sys() { return AudioSystem::of(Engine::current()); }
}  // namespace

const std::vector<AudioSource*>& AudioSource::all() { return liveObjects<AudioSource>(); }

void AudioSource::onEnable() {
    // Being listed is what lets the system's per-frame pass count down delays and refresh this
    // source.
    listLive(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    unlistLive(this);
    // Cancels a pending playDelayed, so it can't fire after a later enable.
    delay_ = -1;
    if (Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) s->stopVoicesOf(*this);
    mainVoice_ = 0;
}

void AudioSource::setVolume(float v) {
    if (std::isnan(v)) return;
    volume_ = clamp01(v);
    if (Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) s->refresh(*this);
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p)) return;
    pitch_ = std::clamp(p, -3.0f, 3.0f);
    if (Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) s->refresh(*this);
}

// A missing engine or module counts as listener volume 1. With volume 0.8 and listener 0.5 the
// result is 0.4, or 0.8 when the listener is ignored.
float AudioSource::effectiveVolume() const {
    if (mute) return 0;
    float listener = 1;
    if (!ignoreListenerVolume && Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) listener = s->listenerVolume();
    return volume_ * listener;
}

// Replaces only the main voice; one-shots keep sounding. paused_ is cleared before startVoice
// because the new voice copies it. With no clip, startVoice returns 0 and the source has no main
// voice.
void AudioSource::play() {
    if (!isActiveAndEnabled()) return;  // a disabled source plays nothing
    AudioSystem& s = sys();
    if (mainVoice_) s.stopVoice(mainVoice_);
    paused_ = false;
    delay_ = -1;
    mainVoice_ = s.startVoice(*this, clip, false, 1);
}

void AudioSource::playDelayed(float seconds) {
    if (!isActiveAndEnabled()) return;
    // Zero, negative and non-finite delays play at once, since a negative delay_ means none is
    // pending.
    if (!std::isfinite(seconds) || seconds <= 0) {
        play();
        return;
    }
    sys();  // the module counts the delay down
    delay_ = seconds;
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c || !isActiveAndEnabled()) return;
    // The id is not kept, so isPlaying and playbackTime never see one-shots; stop finds them by
    // their source.
    sys().startVoice(*this, c, true, volumeScale);
}

void AudioSource::stop() {
    delay_ = -1;
    paused_ = false;
    if (!Engine::exists()) return;
    if (auto* s = Engine::current().module<AudioSystem>()) s->stopVoicesOf(*this);
    mainVoice_ = 0;
}

void AudioSource::pause() {
    paused_ = true;
    if (Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) s->refresh(*this);
}

void AudioSource::unPause() {
    paused_ = false;
    if (Engine::exists())
        if (auto* s = Engine::current().module<AudioSystem>()) s->refresh(*this);
}

// mainVoice_ may name a voice that has already ended, because the system removes finished voices
// without telling the source. The lookup then gives null, which reads as not playing.
bool AudioSource::isPlaying() const {
    if (!mainVoice_ || !Engine::exists()) return false;
    auto* s = Engine::current().module<AudioSystem>();
    const Voice* v = s ? s->voice(mainVoice_) : nullptr;
    return v && !v->paused;
}

float AudioSource::playbackTime() const {
    if (!mainVoice_ || !Engine::exists()) return 0;
    auto* s = Engine::current().module<AudioSystem>();
    const Voice* v = s ? s->voice(mainVoice_) : nullptr;
    return v ? v->position : 0.0f;
}

void AudioListener::setVolume(float v) { sys().setListenerVolume(v); }
float AudioListener::volume() { return sys().listenerVolume(); }
void AudioListener::setPause(bool p) { sys().setPaused(p); }
bool AudioListener::paused() { return sys().paused(); }

MS_REFLECT(AudioSource, Behaviour) {
    t.field("clip", &AudioSource::clip);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    // Volume and pitch are registered through their setters, so a reflected write is range-checked
    // and reaches running voices at once. Fields such as mute and loop are picked up by the
    // system's next lateFrame.
    reflectProperty<AudioSource, float>("AudioSource", "volume", &AudioSource::volume, &AudioSource::setVolume);
    reflectProperty<AudioSource, float>("AudioSource", "pitch", &AudioSource::pitch, &AudioSource::setPitch);
    t.op("play", &AudioSource::play);
    t.op("stop", &AudioSource::stop);
    t.op("pause", &AudioSource::pause);
    t.op("unPause", &AudioSource::unPause);
}

}  // namespace ms
